#include <gtest/gtest.h>

#include <algorithm>

#include "UITestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace engine::ui {
namespace {

using testing::UITestScene;

struct Counts {
  int down = 0, up = 0, click = 0;
};

Button& MakeButton(UITestScene& ui, const char* name, OverlayRect at, Counts& counts, GameObject* parent = nullptr) {
  GameObject& g = ui.Element(name, parent);
  RectTransform& r = UITestScene::Rect(g);
  r.Pin({0, 0}, {at.width, at.height}, {at.x, at.y}, {0, 0});
  g.AddComponent<Image>();
  Button& b = g.AddComponent<Button>();
  b.onPointerDown += [&counts] { ++counts.down; };
  b.onPointerUp += [&counts] { ++counts.up; };
  b.onClick += [&counts] { ++counts.click; };
  return b;
}

TEST(PointerTest, ButtonReactsOnlyInsideItsRectangle) {
  UITestScene ui;
  Counts c;
  MakeButton(ui, "Button", {100, 200, 300, 100}, c);
  struct Case {
    Vector2 press, release;
    Counts expected;
  };
  const Case cases[] = {
      {{250, 250}, {250, 250}, {1, 1, 1}},  // a tap inside
      {{100, 200}, {399, 299}, {1, 1, 1}},  // the edges belong to it
      {{99, 250}, {250, 250}, {0, 0, 0}},   // pressed outside: nothing, even released inside
      {{250, 301}, {250, 250}, {0, 0, 0}},
      {{250, 250}, {600, 600}, {1, 1, 0}},  // dragged off before release: no click, but the release
  };
  for (const Case& k : cases) {
    c = {};
    ui.Press(k.press);
    ui.Release(k.release);
    EXPECT_EQ(c.down, k.expected.down) << k.press.x << "," << k.press.y;
    EXPECT_EQ(c.up, k.expected.up) << k.press.x << "," << k.press.y;
    EXPECT_EQ(c.click, k.expected.click) << k.press.x << "," << k.press.y;
  }
  // A press and release inside one frame still makes a click.
  c = {};
  ui.Frame({{PointerEvent::Kind::Down, {250, 250}, 0}, {PointerEvent::Kind::Up, {250, 250}, 0}});
  EXPECT_EQ(c.click, 1);
}

TEST(PointerTest, TopmostHitWinsAndCoveringGraphicsBlock) {
  UITestScene ui;
  Counts under, over, high;
  MakeButton(ui, "Under", {0, 0, 500, 500}, under);
  MakeButton(ui, "Over", {250, 250, 500, 500}, over);  // later sibling: drawn on top
  ui.Tap({300, 300});
  EXPECT_EQ(under.click, 0);
  EXPECT_EQ(over.click, 1);
  ui.Tap({100, 100});
  EXPECT_EQ(under.click, 1);

  // A canvas with a higher sorting order lies above, though it was made first... or later.
  GameObject& topCanvas = ui.scene.CreateGameObject("TopCanvas");
  topCanvas.AddComponent<Canvas>().sortingOrder = 10;
  MakeButton(ui, "High", {0, 0, 320, 320}, high, &topCanvas);
  ui.canvas.sortingOrder = 1;
  ui.Tap({300, 300});
  EXPECT_EQ(high.click, 1);
  EXPECT_EQ(over.click, 1);

  // A plain image on top swallows the press; with raycastTarget off it lets it through.
  GameObject& cover = ui.Element("Cover", &topCanvas);
  UITestScene::Rect(cover).Stretch();
  Image& coverImage = cover.AddComponent<Image>();
  ui.Tap({100, 100});
  EXPECT_EQ(high.click, 1);
  coverImage.raycastTarget = false;
  ui.Tap({100, 100});
  EXPECT_EQ(high.click, 2);
}

TEST(PointerTest, CanvasGroupsGateInteraction) {
  UITestScene ui;
  Counts under, c;
  MakeButton(ui, "Under", {0, 0, 400, 400}, under);
  GameObject& panel = ui.Element("Panel");
  UITestScene::Rect(panel).Stretch();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Button& b = MakeButton(ui, "Button", {0, 0, 400, 400}, c, &panel);
  group.interactable = false;
  ui.Tap({200, 200});
  EXPECT_EQ(c.click + under.click, 0);  // still blocks the button beneath
  group.interactable = true;
  group.blocksRaycasts = false;
  ui.Tap({200, 200});
  EXPECT_EQ(c.click, 0);
  EXPECT_EQ(under.click, 1);
  group.blocksRaycasts = true;
  b.interactable = false;
  ui.Tap({200, 200});
  EXPECT_EQ(c.click, 0);
  b.interactable = true;
  ui.Press({200, 200});
  EXPECT_TRUE(b.isPressed());
  EXPECT_EQ(b.gameObject().GetComponent<Image>()->tint(), b.pressedColor);
  ui.Release({200, 200});
  EXPECT_EQ(c.click, 1);
  EXPECT_EQ(b.gameObject().GetComponent<Image>()->tint(), b.normalColor);
}

TEST(PointerTest, ToggleFlipsOnClickAndShowsItsCheckMark) {
  UITestScene ui;
  GameObject& g = ui.Element("Toggle");
  UITestScene::Rect(g).Pin({0, 0}, {100, 100}, {0, 0}, {0, 0});
  g.AddComponent<Image>();
  GameObject& check = ui.Element("Check", &g);
  Image& mark = check.AddComponent<Image>();
  Toggle& toggle = g.AddComponent<Toggle>();
  toggle.graphic = &mark;
  std::vector<bool> changes;
  toggle.onValueChanged += [&](bool on) { changes.push_back(on); };
  ui.Frame();
  EXPECT_FALSE(mark.enabled());
  ui.Tap({50, 50});
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.enabled());
  ui.Tap({50, 50});
  toggle.SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(mark.enabled());
}

TEST(PointerTest, SliderFollowsThePressAndDragAlongItsWidth) {
  UITestScene ui;
  GameObject& g = ui.Element("Slider");
  UITestScene::Rect(g).Pin({0, 0}, {500, 50}, {100, 100}, {0, 0});
  g.AddComponent<Image>();
  GameObject& fill = ui.Element("Fill", &g);
  fill.AddComponent<Image>();
  Slider& slider = g.AddComponent<Slider>();
  slider.minValue = 0;
  slider.maxValue = 10;
  slider.wholeNumbers = true;
  slider.fillRect = &UITestScene::Rect(fill);
  std::vector<float> values;
  slider.onValueChanged += [&](float v) { values.push_back(v); };
  ui.Press({200, 120});  // a fifth of the way
  EXPECT_FLOAT_EQ(slider.value(), 2.0f);
  ui.Drag({390, 120});
  ui.Drag({900, 120});  // past the end: clamped
  ui.Release({900, 120});
  EXPECT_FLOAT_EQ(slider.value(), 10.0f);
  EXPECT_EQ(values, (std::vector<float>{2, 6, 10}));
  slider.SetValueWithoutNotify(5);
  ui.Frame();
  EXPECT_FLOAT_EQ(UITestScene::Rect(fill).screenRect().width, 250.0f);
  EXPECT_EQ(values.size(), 3u);
}

class DropdownTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject& g = ui.Element("Levels");
    UITestScene::Rect(g).Pin({0, 1}, {600, 100}, {100, -200}, {0, 1});  // top edge at y = 1720
    g.AddComponent<Image>();
    GameObject& caption = ui.Element("Caption", &g);
    UITestScene::Rect(caption).Stretch();
    dropdown = &g.AddComponent<Dropdown>();
    dropdown->captionText = &caption.AddComponent<Text>();
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back("Level: " + std::to_string(i));
    dropdown->SetOptions(names);
    dropdown->onValueChanged += [this](int v) { changes.push_back(v); };
  }
  // Row i's centre while the list shows rows from `scroll` on, opened below the control.
  Vector2 Row(float i) const { return {400, 1620 - (i - dropdown->scroll() + 0.5f) * 100}; }

  UITestScene ui;
  Dropdown* dropdown = nullptr;
  std::vector<int> changes;
};

TEST_F(DropdownTest, ClickOpensARowClickPicksAndOutsideCloses) {
  EXPECT_EQ(dropdown->captionText->text, "Level: 0");
  ui.Tap({400, 1670});
  ASSERT_TRUE(dropdown->IsExpanded());
  ui.Frame();
  ui.Tap(Row(3));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 3);
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_EQ(dropdown->captionText->text, "Level: 3");

  ui.Tap({400, 1670});
  ASSERT_TRUE(dropdown->IsExpanded());
  ui.Tap({1000, 1800});  // outside the list
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 3);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(DropdownTest, DraggingScrollsALongListWithoutPicking) {
  ui.Tap({400, 1670});
  ui.Frame();
  ASSERT_FLOAT_EQ(dropdown->scroll(), 0.0f);  // 16 rows fit below; the picked row 0 is at the top
  ui.Press(Row(2));
  ui.Drag(Row(2) + Vector2{0, 450});
  ui.Release(Row(2) + Vector2{0, 450});
  EXPECT_TRUE(dropdown->IsExpanded());
  EXPECT_NEAR(dropdown->scroll(), 4.5f, 1e-3f);
  EXPECT_TRUE(changes.empty());
  // Far past the end the list stops at its last full page: rows 34 to 49.
  ui.Press(Row(10));
  ui.Drag(Row(10) + Vector2{0, 5000});
  ui.Release(Row(10) + Vector2{0, 5000});
  EXPECT_NEAR(dropdown->scroll(), 34.0f, 1e-3f);
  ui.Frame();
  ui.Tap(Row(40));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 40);
  EXPECT_EQ(changes, std::vector<int>{40});
}

// Where the open list's quads are: the layer and position of its background quad, -1 if absent.
int ListQuadIndex(const OverlayDrawList& layer, const Dropdown& d) {
  for (std::size_t i = 0; i < layer.size(); ++i) {
    const Color c = layer.quads()[i].color;
    if (!layer.quads()[i].texture && c.r == d.listColor.r && c.g == d.listColor.g && c.b == d.listColor.b)
      return static_cast<int>(i);
  }
  return -1;
}

TEST_F(DropdownTest, ListGoesOverOtherCanvasesOnlyWhileItsCanvasOverridesTheSorting) {
  // Another screen canvas between the control's (0) and the list's sorting order, covering the
  // place where the list opens.
  GameObject& coverCanvas = ui.scene.CreateGameObject("CoverCanvas");
  coverCanvas.AddComponent<Canvas>().sortingOrder = 28000;
  GameObject& cover = ui.scene.CreateGameObject("Cover", &coverCanvas.transform());
  cover.AddComponent<RectTransform>().Pin({0, 0}, {1080, 1600}, {0, 0}, {0, 0});
  cover.AddComponent<Image>().color = {0.5f, 0.1f, 0.1f, 1};

  ui.Tap({400, 1670});
  ASSERT_TRUE(dropdown->IsExpanded());
  ui.Frame();
  Canvas* listCanvas = dropdown->listObject()->GetComponent<Canvas>();
  ASSERT_NE(listCanvas, nullptr);
  EXPECT_EQ(dropdown->listObject()->transform().parent(), &dropdown->transform());
  ASSERT_TRUE(listCanvas->overrideSorting);
  EXPECT_GE(ListQuadIndex(ui.Layer(Dropdown::kListSortingOrder), *dropdown), 0);
  EXPECT_EQ(ListQuadIndex(ui.Layer(0), *dropdown), -1);

  // In place: in the control's layer, after the control and its caption, under the cover.
  listCanvas->overrideSorting = false;
  ui.Frame();
  EXPECT_EQ(ListQuadIndex(ui.Layer(Dropdown::kListSortingOrder), *dropdown), -1);
  const int inPlace = ListQuadIndex(ui.Layer(0), *dropdown);
  ASSERT_GT(inPlace, 0);
  const auto& quads = ui.Layer(0).quads();
  EXPECT_TRUE(std::any_of(quads.begin(), quads.begin() + inPlace, [](const OverlayQuad& q) { return q.texture; }))
      << "the caption's glyphs come before the list";
  // The cover canvas now takes the press meant for a row: nothing is picked.
  ui.Tap(Row(3));
  EXPECT_TRUE(changes.empty());

  // Back on top, the same tap picks the row; the closed list draws nowhere.
  listCanvas->overrideSorting = true;
  ui.Frame();
  ui.Tap(Row(3));
  EXPECT_EQ(changes, std::vector<int>{3});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_FALSE(dropdown->listObject()->activeSelf());
  ui.Frame();
  EXPECT_EQ(ListQuadIndex(ui.Layer(Dropdown::kListSortingOrder), *dropdown), -1);
  EXPECT_EQ(ListQuadIndex(ui.Layer(0), *dropdown), -1);
}

}  // namespace
}  // namespace engine::ui
