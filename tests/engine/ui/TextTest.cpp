#include <gtest/gtest.h>

#include <algorithm>

#include "UITestScene.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

using testing::UITestScene;

// The box around every glyph quad of the overlay.
OverlayRect InkBox(const OverlayDrawList& list) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const OverlayQuad& q : list.quads()) {
    x0 = std::min(x0, q.rect.x);
    y0 = std::min(y0, q.rect.y);
    x1 = std::max(x1, q.rect.xMax());
    y1 = std::max(y1, q.rect.yMax());
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

TEST(TextTest, AlignmentPlacesTheTextInsideItsRectangle) {
  UITestScene ui(540, 960);  // half the reference: font sizes halve too
  GameObject& g = ui.Element("Label");
  UITestScene::Rect(g).Pin({0.5f, 0.5f}, {800, 400});  // 400 x 200 pixels, centred at (270, 480)
  Text& text = g.AddComponent<Text>();
  text.text = "Level 12";
  text.fontSize = 60;
  const OverlayRect r{70, 380, 400, 200};
  struct Case {
    TextAnchor anchor;
    int column, row;
  };
  for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 1, 1},
                 Case{TextAnchor::LowerRight, 2, 2}}) {
    text.alignment = c.anchor;
    ui.Frame();
    ASSERT_EQ(ui.Layer(0).size(), 7u);  // one quad per visible glyph, none for the space
    OverlayRect ink = InkBox(ui.Layer(0));
    EXPECT_GE(ink.x, r.x - 2);
    EXPECT_LE(ink.xMax(), r.xMax() + 2);
    EXPECT_GE(ink.y, r.y - 2);
    EXPECT_LE(ink.yMax(), r.yMax() + 2);
    float cx = ink.x + ink.width / 2, cy = ink.y + ink.height / 2;
    if (c.column == 1) {
      EXPECT_NEAR(cx, r.x + r.width / 2, 3.0f);
    }
    if (c.column == 0) {
      EXPECT_LT(ink.x - r.x, 6.0f);
    }
    if (c.column == 2) {
      EXPECT_LT(r.xMax() - ink.xMax(), 6.0f);
    }
    if (c.row == 1) {
      EXPECT_NEAR(cy, r.y + r.height / 2, 8.0f);
    }
    if (c.row == 0) {
      EXPECT_LT(r.yMax() - ink.yMax(), 12.0f);
    }
    EXPECT_LT(ink.height, 40.0f);  // 60 units at half scale: about 30 pixels tall
    EXPECT_GT(ink.height, 15.0f);
  }
  const Font* font = ui.ui().DefaultFont();
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(ui.Layer(0).quads()[0].texture, &font->atlas());

  // Two lines stack one line height apart.
  text.alignment = TextAnchor::UpperLeft;
  text.text = "A\nA";
  ui.Frame();
  ASSERT_EQ(ui.Layer(0).size(), 2u);
  EXPECT_NEAR(ui.Layer(0).quads()[0].rect.y - ui.Layer(0).quads()[1].rect.y, font->LineHeight(30.0f), 0.01f);
}

}  // namespace
}  // namespace engine::ui
