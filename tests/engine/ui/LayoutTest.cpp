/*
 * Builds small UI trees, runs a layout pass or a whole frame, and compares the screen rectangles
 * or the quads that land in each sorting layer. Property changes are picked up by the next
 * UpdateLayout or Frame call, so each check comes after one. Screen coordinates are in pixels with
 * y growing upwards, while element sizes are in canvas units that the canvas scale converts.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/render/Material.h"

namespace engine::ui {
namespace {

using testing::UITestScene;

void ExpectRect(const OverlayRect& r, OverlayRect e, const char* what) {
  EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
  EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
  EXPECT_NEAR(r.width, e.width, 1e-3f) << what;
  EXPECT_NEAR(r.height, e.height, 1e-3f) << what;
}

TEST(CanvasTest, ScaleFollowsTheMatchedSideOnALogScale) {
  Scene scene;
  Canvas& c = scene.CreateGameObject("C").AddComponent<Canvas>();
  c.referenceResolution = {1080, 1920};
  struct Case {
    float w, h, match, scale;
  };
  // The last case shows the log scale: the width ratio is 2 and the height ratio 1, so halfway is
  // 2^0.5, about 1.414, where a plain average would give 1.5. The comma expression in the loop
  // sets the match value before ScaleFor reads it.
  for (Case k : {Case{1080, 1920, 0, 1}, Case{540, 960, 0, 0.5f}, Case{1080, 2340, 0, 1},
                 Case{1080, 2340, 1, 2340.0f / 1920.0f}, Case{2160, 1920, 0.5f, std::sqrt(2.0f)}})
    EXPECT_NEAR((c.matchWidthOrHeight = k.match, c.ScaleFor(k.w, k.h)), k.scale, 1e-5f) << k.w << "x" << k.h;
  c.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
  c.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(c.ScaleFor(100, 100), 2.0f);
}

TEST(LayoutTest, AnchorsPivotsAndScalesAtTwoScreenSizes) {
  struct Case {
    int width, height;
    float scale;  // pixels per canvas unit (matching width)
  };
  // The second screen is half as wide but not half as tall: 1170 pixels at scale 0.5 are 2340
  // units. Anything anchored to the top must therefore follow h and not a fixed height.
  for (Case k : {Case{1080, 1920, 1.0f}, Case{540, 1170, 0.5f}}) {
    UITestScene ui(k.width, k.height);
    const float w = static_cast<float>(k.width), h = static_cast<float>(k.height), s = k.scale;
    // A bar across the top, 20 units from the sides and the top, 200 units tall.
    GameObject& bar = ui.Element("Bar");
    RectTransform& barRect = UITestScene::Rect(bar);
    barRect.anchorMin = {0, 1};
    barRect.anchorMax = {1, 1};
    barRect.pivot = {0.5f, 1};
    // The anchors span the full width, so -40 means 40 units narrower than the parent, 20 on each
    // side with the pivot centred. Vertically the anchors coincide, so 200 is the height itself.
    barRect.sizeDelta = {-40, 200};
    barRect.anchoredPosition = {0, -20};
    // Inside the bar, inset by 10.
    GameObject& inner = ui.Element("Inner", &bar);
    UITestScene::Rect(inner).Stretch(10);
    // A 200x100 button pinned 20 units off the bottom-right corner.
    GameObject& corner = ui.Element("Corner");
    UITestScene::Rect(corner).Pin({1, 0}, {200, 100}, {-20, 20}, {1, 0});
    // A centred panel scaled 2x about its pivot, with a child in its top-left quarter.
    GameObject& panel = ui.Element("Panel");
    UITestScene::Rect(panel).Pin({0.5f, 0.5f}, {100, 100});
    // The scale works about the centred pivot: 100 units become 200, reaching 100 units to each
    // side of the screen's middle.
    panel.transform().SetLocalScale({2, 2, 1});
    GameObject& quarter = ui.Element("Quarter", &panel);
    RectTransform& q = UITestScene::Rect(quarter);
    // The anchors cover half of the panel's unscaled 100 units, so the child is 50 units wide and
    // appears as 100 through the panel's scale.
    q.anchorMin = {0, 0.5f};
    q.anchorMax = {0.5f, 1};
    q.sizeDelta = {0, 0};

    ui.ui().UpdateLayout();
    ExpectRect(barRect.screenRect(), {20 * s, h - 220 * s, w - 40 * s, 200 * s}, "bar");
    // The inset adds to the bar's own margins: 20 + 10 = 30 at the left, and 200 - 2 * 10 = 180 in
    // height.
    ExpectRect(UITestScene::Rect(inner).screenRect(), {30 * s, h - 210 * s, w - 60 * s, 180 * s}, "inner");
    ExpectRect(UITestScene::Rect(corner).screenRect(), {w - 220 * s, 20 * s, 200 * s, 100 * s}, "corner");
    ExpectRect(UITestScene::Rect(panel).screenRect(), {w / 2 - 100 * s, h / 2 - 100 * s, 200 * s, 200 * s}, "panel");
    ExpectRect(q.screenRect(), {w / 2 - 100 * s, h / 2, 100 * s, 100 * s}, "quarter");

    // Moving by screen position keeps the layout consistent.
    UITestScene::Rect(corner).SetPosition({w / 2, h / 2});
    ui.ui().UpdateLayout();
    EXPECT_NEAR(UITestScene::Rect(corner).screenRect().xMax(), w / 2, 1e-3f);
    EXPECT_NEAR(UITestScene::Rect(corner).screenRect().y, h / 2, 1e-3f);
  }
}

TEST(LayoutTest, CanvasGroupsMultiplyAlphaDownTheTree) {
  UITestScene ui;
  GameObject& outer = ui.Element("Outer");
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = ui.Element("Inner", &outer);
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  Image& image = inner.AddComponent<Image>();
  image.color = {1, 0, 0, 0.8f};
  GameObject& free = ui.Element("Free", &outer);
  free.AddComponent<CanvasGroup>().ignoreParentGroups = true;
  free.AddComponent<Image>();
  GameObject& hidden = ui.Element("Hidden", &outer);
  hidden.AddComponent<CanvasGroup>().alpha = 0.0f;
  hidden.AddComponent<Image>();

  ui.Frame();
  const auto& quads = ui.Layer(0).quads();
  ASSERT_EQ(quads.size(), 2u);  // a fully faded branch draws nothing
  // 0.5 from the outer group times 0.5 from the inner. The other quad ignores its parents and
  // keeps 1.0.
  EXPECT_FLOAT_EQ(quads[0].alpha, 0.25f);
  EXPECT_FLOAT_EQ(quads[0].color.a, 0.8f);  // the graphic's own alpha stays in its colour
  EXPECT_FLOAT_EQ(quads[1].alpha, 1.0f);
}

TEST(LayoutTest, CanvasesDrawIntoTheirSortingLayerAndAreRebuiltEachFrame) {
  UITestScene ui;
  ui.Element("A").AddComponent<Image>();
  GameObject& top = ui.scene.CreateGameObject("Top");
  Canvas& topCanvas = top.AddComponent<Canvas>();
  topCanvas.sortingOrder = 5;
  GameObject& b = ui.scene.CreateGameObject("B", &top.transform());
  b.AddComponent<RectTransform>();
  Image& bImage = b.AddComponent<Image>();
  ui.Frame();
  // The second frame is deliberate: if the layers were not emptied between frames, each would now
  // hold two quads.
  ui.Frame();
  EXPECT_EQ(ui.Layer(0).size(), 1u);
  EXPECT_EQ(ui.Layer(5).size(), 1u);
  bImage.SetEnabled(false);
  ui.Frame();
  EXPECT_EQ(ui.Layer(5).size(), 0u);
  top.SetActive(false);
  ui.Frame();
  EXPECT_EQ(ui.Layer(0).size(), 1u);

  // A nested canvas draws as part of its parent unless it overrides the sorting.
  GameObject& nested = ui.Element("Nested");
  Canvas& nestedCanvas = nested.AddComponent<Canvas>();
  ui.Element("C", &nested).AddComponent<Image>();
  ui.Frame();
  // The images of "A" and "C". Once the nested canvas overrides the sorting, "C" moves to layer 7
  // and only "A" remains.
  EXPECT_EQ(ui.Layer(0).size(), 2u);
  nestedCanvas.overrideSorting = true;
  nestedCanvas.sortingOrder = 7;
  ui.Frame();
  EXPECT_EQ(ui.Layer(0).size(), 1u);
  EXPECT_EQ(ui.Layer(7).size(), 1u);
}

// The share is the shader's to cut: the quad keeps the whole image and carries the fill.
TEST(LayoutTest, GaugeMaterialHandsItsFilledShareToTheShader) {
  UITestScene ui;
  GameObject& gauge = ui.Element("Gauge");
  UITestScene::Rect(gauge).Pin({0.5f, 0.5f}, {400, 50});
  Image& image = gauge.AddComponent<Image>();
  image.material = std::make_shared<Material>(ShaderKind::Unlit, "Gage");
  image.material->SetColor("_Color", {0, 1, 0, 1});
  image.material->SetFloat("_GageRate", 0.25f);
  ui.Frame();
  ASSERT_EQ(ui.Layer(0).size(), 1u);
  const OverlayQuad& q = ui.Layer(0).quads()[0];
  EXPECT_FLOAT_EQ(q.rect.width, 400.0f);
  // Centred on a canvas 1080 wide, 400 units start at 340. A quad cut to its quarter share would
  // be 100 wide instead.
  EXPECT_FLOAT_EQ(q.rect.x, 540.0f - 200.0f);
  EXPECT_EQ(q.fill, OverlayFill::Horizontal);
  EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
  EXPECT_EQ(q.color, Color(0, 1, 0, 1));
  image.fillMethod = OverlayFill::Radial;
  ui.Frame();
  EXPECT_EQ(ui.Layer(0).quads()[0].fill, OverlayFill::Radial);
  // An empty gauge adds no quad at all, rather than one with a fill of zero.
  image.material->SetFloat("_GageRate", 0.0f);
  ui.Frame();
  EXPECT_EQ(ui.Layer(0).size(), 0u);
}

}  // namespace
}  // namespace engine::ui
