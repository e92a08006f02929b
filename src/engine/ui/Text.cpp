/*
 * Splits a string into lines, places them as a block in the rectangle and adds one quad per glyph.
 * Emit supplies the component's own font, size and colour, while Draw is static and depends only
 * on its arguments, so other widgets can call it directly.
 */
#include "engine/ui/Text.h"

#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

void Text::Emit(OverlayDrawList& list, const OverlayRect& rect, float alpha, float scale, UISystem& ui) const {
  if (text.empty()) return;
  const Font* f = font ? font.get() : ui.DefaultFont();
  if (!f) return;
  Draw(list, *f, text, rect, fontSize * scale, alignment, DrawColor(), alpha);
}

void Text::Draw(OverlayDrawList& list, const Font& font, const std::string& text, const OverlayRect& rect,
                float pixelSize, TextAnchor alignment, Color color, float alpha, const OverlayRect* clip) {
  if (pixelSize <= 0.0f) return;
  std::vector<std::string_view> lines;
  // Runs at least once and keeps empty lines, so "a\n" gives two lines and lines.size() - 1 below
  // cannot wrap around.
  std::string_view rest = text;
  while (true) {
    std::size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  const int a = static_cast<int>(alignment);
  // Relies on TextAnchor listing its values row by row from the upper left: 5 gives column 2, row
  // 1, the middle right.
  const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
  const float ascent = font.Ascent(pixelSize), descent = font.Descent(pixelSize);
  const float lineHeight = font.LineHeight(pixelSize);
  // Descent is negative below the baseline: 3 lines with line height 40, ascent 30 and descent -10
  // make 80 + 40 = 120. Centred in a rectangle 200 high, the block's top is at 160 and its first
  // baseline at 130.
  const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + (ascent - descent);
  float top = row == 0 ? rect.yMax() : (row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f : rect.y + blockHeight);
  float baseline = top - ascent;
  std::vector<Font::PlacedGlyph> glyphs;
  for (std::string_view line : lines) {
    float width = font.MeasureWidth(line, pixelSize);
    float x = column == 0 ? rect.x : (column == 1 ? rect.x + (rect.width - width) * 0.5f : rect.xMax() - width);
    glyphs.clear();
    font.Layout(line, {x, baseline}, pixelSize, glyphs);
    for (const Font::PlacedGlyph& g : glyphs) {
      OverlayQuad q;
      q.rect = g.rect;
      q.color = color;
      q.alpha = alpha;
      q.texture = g.texture;
      q.uvTopLeft = g.uvTopLeft;
      q.uvBottomRight = g.uvBottomRight;
      if (clip) {
        q.clipped = true;
        q.clip = *clip;
      }
      list.Add(q);
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine::ui
