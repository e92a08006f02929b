#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "UITestScene.h"
#include "engine/render/Material.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

using testing::UITestScene;

// Screens drawn by the real renderer into an offscreen context.
class UiScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The context stays until the process ends: unloading the driver before the leak check
    // would leave its allocations without names to suppress them by.
    static OffscreenContext* context = OffscreenContext::Create(error).release();
    ASSERT_NE(context, nullptr) << "no offscreen GL: " << error;
    renderer = SceneRenderer::Create(error);
    ASSERT_NE(renderer, nullptr) << error;
  }

  std::string error;
  std::unique_ptr<SceneRenderer> renderer;
};

// A debug-menu-like screen: the overlay quads the canvas emits must come out where the layout
// put them.
TEST_F(UiScreenshotTest, MenuDrawsWhereItIsLaidOut) {
  constexpr int kW = 360, kH = 640;
  UITestScene ui(kW, kH);  // one canvas unit is a third of a pixel
  GameObject& panel = ui.Element("Panel");
  UITestScene::Rect(panel).Stretch(60);
  panel.AddComponent<Image>().color = {0.1f, 0.1f, 0.15f, 1};
  panel.AddComponent<CanvasGroup>();

  GameObject& title = ui.Element("Title", &panel);
  RectTransform& titleRect = UITestScene::Rect(title);
  titleRect.anchorMin = {0, 1};
  titleRect.anchorMax = {1, 1};
  titleRect.pivot = {0.5f, 1};
  titleRect.sizeDelta = {-60, 150};
  titleRect.anchoredPosition = {0, -30};
  Text& titleText = title.AddComponent<Text>();
  titleText.text = "Debug Menu";
  titleText.fontSize = 90;
  titleText.alignment = TextAnchor::MiddleCenter;

  GameObject& button = ui.Element("Load", &panel);
  UITestScene::Rect(button).Pin({0.5f, 0}, {600, 180}, {0, 120}, {0.5f, 0});
  button.AddComponent<Image>().color = {0.9f, 0.2f, 0.2f, 1};
  button.AddComponent<Button>();
  GameObject& label = ui.Element("Label", &button);
  UITestScene::Rect(label).Stretch();
  Text& labelText = label.AddComponent<Text>();
  labelText.text = "Load level";
  labelText.fontSize = 70;
  labelText.alignment = TextAnchor::MiddleCenter;

  GameObject& toggle = ui.Element("FpsToggle", &panel);
  UITestScene::Rect(toggle).Pin({0, 0}, {120, 120}, {90, 420}, {0, 0});
  toggle.AddComponent<Image>().color = {0.8f, 0.8f, 0.8f, 1};
  GameObject& check = ui.Element("Check", &toggle);
  UITestScene::Rect(check).Stretch(25);
  Image& checkImage = check.AddComponent<Image>();
  checkImage.color = {0.1f, 0.7f, 0.2f, 1};
  Toggle& t = toggle.AddComponent<Toggle>();
  t.graphic = &checkImage;
  t.SetIsOnWithoutNotify(true);

  GameObject& levels = ui.Element("Levels", &panel);
  UITestScene::Rect(levels).Pin({0.5f, 1}, {700, 120}, {0, -240}, {0.5f, 1});
  levels.AddComponent<Image>().color = {0.3f, 0.3f, 0.35f, 1};
  GameObject& caption = ui.Element("Caption", &levels);
  UITestScene::Rect(caption).Stretch(10);
  Dropdown& dropdown = levels.AddComponent<Dropdown>();
  Text& captionText = caption.AddComponent<Text>();
  captionText.fontSize = 60;
  captionText.alignment = TextAnchor::MiddleLeft;
  dropdown.captionText = &captionText;
  dropdown.itemFontSize = 60;
  dropdown.SetOptions({"Level: 0", "Level: 1", "Level: 2", "Level: 3", "Level: 4", "Level: 5"});
  dropdown.SetValue(2);
  dropdown.Show();

  ui.Frame();
  engine::Image shot = renderer->RenderToImage(ui.scene, kW, kH);
  ASSERT_FALSE(shot.empty());
  // Kept for a look, next to the test program in its own build tree.
  const std::filesystem::path out = std::filesystem::absolute("ui_menu.png");
  ASSERT_TRUE(shot.WritePng(out.string(), error)) << error;
  std::cout << "screenshot: " << out << "\n";

  // Image rows run top first; layout rects are bottom-up.
  auto at = [&](const OverlayRect& r) {
    return shot.At(static_cast<int>(r.x + r.width / 2), kH - 1 - static_cast<int>(r.y + r.height / 2));
  };
  auto near = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
  };
  OverlayRect buttonRect = UITestScene::Rect(button).screenRect();
  Color left = shot.At(static_cast<int>(buttonRect.x + 4), kH - 1 - static_cast<int>(buttonRect.y + 4));
  EXPECT_TRUE(near(left, {0.9f, 0.2f, 0.2f})) << left.r << " " << left.g << " " << left.b;
  EXPECT_TRUE(near(at(UITestScene::Rect(check).screenRect()), {0.1f, 0.7f, 0.2f}));
  Color corner = shot.At(70, 70);  // inside the panel, clear of every control
  EXPECT_TRUE(near(corner, {0.1f, 0.1f, 0.15f})) << corner.r << " " << corner.g << " " << corner.b;
  // The title's text leaves bright pixels on the dark panel.
  OverlayRect tr = titleRect.screenRect();
  int bright = 0;
  for (int y = static_cast<int>(tr.y); y < static_cast<int>(tr.yMax()); ++y)
    for (int x = static_cast<int>(tr.x); x < static_cast<int>(tr.xMax()); ++x) bright += shot.At(x, kH - 1 - y).r > 0.8f;
  EXPECT_GT(bright, 100);
}

// Gauges are cut by the overlay's shader from "_GageRate": a bar keeps its left share, a radial
// gauge a clockwise sector from the top.
TEST_F(UiScreenshotTest, GaugeShaderDrawsTheShareGageRateAsks) {
  constexpr int kW = 200, kH = 200;
  UITestScene ui(kW, kH);
  ui.canvas.referenceResolution = {200, 200};
  auto gauge = [&](const char* name, Vector2 at, OverlayFill method) -> Image& {
    GameObject& g = ui.Element(name);
    UITestScene::Rect(g).Pin({0, 0}, {80, 80}, at, {0, 0});
    Image& image = g.AddComponent<Image>();
    image.color = Color::white();
    image.fillMethod = method;
    image.material = std::make_shared<Material>(ShaderKind::Unlit, name);
    return image;
  };
  Image& bar = gauge("Bar", {10, 110}, OverlayFill::Horizontal);
  Image& ring = gauge("Ring", {110, 110}, OverlayFill::Radial);
  bar.material->SetFloat("_GageRate", 0.25f);
  ring.material->SetFloat("_GageRate", 0.25f);
  ui.Frame();
  engine::Image shot = renderer->RenderToImage(ui.scene, kW, kH);
  ASSERT_FALSE(shot.empty());
  // Pixels by layout position (origin bottom-left).
  auto lit = [&](float x, float y) { return shot.At(static_cast<int>(x), kH - 1 - static_cast<int>(y)).r > 0.5f; };
  EXPECT_TRUE(lit(15, 150));   // the bar's first quarter
  EXPECT_FALSE(lit(40, 150));  // past it
  EXPECT_TRUE(lit(170, 180));  // the ring's first quarter: top right
  EXPECT_FALSE(lit(170, 120)); // bottom right comes next
  EXPECT_FALSE(lit(125, 180)); // top left comes last

  ring.material->SetFloat("_GageRate", 0.75f);
  ui.Frame();
  shot = renderer->RenderToImage(ui.scene, kW, kH);
  EXPECT_TRUE(lit(170, 120));
  EXPECT_TRUE(lit(125, 120));
  EXPECT_FALSE(lit(125, 180));
}

// Japanese and Chinese texts (the offline window's messages) draw their own glyphs: each leaves
// more ink than a row of question marks as long, in a different picture.
TEST_F(UiScreenshotTest, JapaneseAndChineseTextsDrawTheirGlyphs) {
  constexpr int kW = 360, kH = 640;
  UITestScene ui(kW, kH);
  GameObject& back = ui.Element("Back");
  UITestScene::Rect(back).Stretch();
  back.AddComponent<Image>().color = Color::black();
  GameObject& label = ui.Element("Message");
  UITestScene::Rect(label).Stretch(40);
  Text& text = label.AddComponent<Text>();
  text.fontSize = 80;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Color::white();
  auto inkOf = [&](const std::string& s, engine::Image* shot = nullptr) {
    text.text = s;
    ui.Frame();
    engine::Image image = renderer->RenderToImage(ui.scene, kW, kH);
    int ink = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ink += image.At(x, y).r > 0.5f;
    if (shot) *shot = std::move(image);
    return ink;
  };
  struct Case {
    const char* language;
    const char* message;
    const char* questionMarks;
  };
  for (Case c : {Case{"Japanese", "データを読み込めません\n接続を確認してください", "???????????\n???????????"},
                 Case{"Chinese", "读取数据失败\n请检查您的网络连接状态", "??????\n???????????"}}) {
    engine::Image questions, message;
    const int questionInk = inkOf(c.questionMarks, &questions);
    const int messageInk = inkOf(c.message, &message);
    EXPECT_GT(questionInk, 100) << c.language;
    EXPECT_GT(messageInk, 2 * questionInk) << c.language;
    int different = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) different += std::fabs(message.At(x, y).r - questions.At(x, y).r) > 0.3f;
    EXPECT_GT(different, messageInk / 2) << c.language;
  }
}

}  // namespace
}  // namespace engine::ui
