/*
 * Checks the font's metrics, atlas coverage, text layout, UTF-8 decoding and overlay quads by
 * reading results back from memory. Most tests load a font of their own through LoadDefault and
 * stop if that gave null. Text takes one path throughout: bytes are decoded to code points, code
 * points are looked up as glyphs in the atlas, and glyphs come out as placed quads that point at
 * that atlas.
 */
#include "engine/render/Font.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// EXPECT_TRUE records the loader's message but does not leave the function, so null can still come
// back. Callers must ASSERT on the result before using it.
std::unique_ptr<Font> LoadDefault() {
  std::string error;
  auto font = Font::Load(Font::DefaultPath(), error);
  EXPECT_TRUE(font) << error;
  return font;
}

TEST(Font, BakesAtlasWithMetricsScaledToPixelSize) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  EXPECT_EQ(font->atlas().format(), Texture::Format::R8);
  EXPECT_GT(font->atlas().width(), 0);
  // DejaVu Sans: ascent 25.5 and descent -6.5 at 32 px.
  EXPECT_NEAR(font->Ascent(32), 25.5f, 0.3f);
  EXPECT_NEAR(font->Descent(32), -6.5f, 0.3f);
  const Font::Glyph& a = font->GetGlyph(U'A');
  EXPECT_TRUE(a.visible);
  EXPECT_GT(a.advance, 0);
  EXPECT_FALSE(font->GetGlyph(U' ').visible);
  // The atlas holds coverage where the glyph's texels are.
  int x = static_cast<int>((a.uvTopLeft.x + a.uvBottomRight.x) * 0.5f * static_cast<float>(font->atlas().width()));
  int y0 = static_cast<int>(a.uvTopLeft.y * static_cast<float>(font->atlas().height()));
  int y1 = static_cast<int>(a.uvBottomRight.y * static_cast<float>(font->atlas().height()));
  // Sums one column of texels through the middle of the 'A', where the strokes meet at the top and
  // the bar crosses. A total above 1 needs more than a single fully covered texel, so an empty or
  // misplaced rectangle fails.
  float coverage = 0;
  for (int y = y0; y < y1; ++y) coverage += font->atlas().GetPixel(x, y).a;
  EXPECT_GT(coverage, 1.0f);
}

TEST(Font, LayoutAdvancesPenAndBreaksLines) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  std::vector<Font::PlacedGlyph> glyphs;
  font->Layout("Ab c\nd", {10, 100}, 24, glyphs);
  ASSERT_EQ(glyphs.size(), 4u);  // the blank has no quad
  EXPECT_LT(glyphs[0].rect.x, glyphs[1].rect.x);
  EXPECT_LT(glyphs[1].rect.x, glyphs[2].rect.x);
  // 'A' sits on the baseline; 'd' on the next line starts at the left again, lower down.
  EXPECT_NEAR(glyphs[0].rect.y, 100, 1.0f);
  // y grows upwards, so the next line is one line height below 100. Index 3 is 'd', because
  // neither the blank nor the line break adds a glyph.
  EXPECT_NEAR(glyphs[3].rect.y, 100 - font->LineHeight(24), 1.0f);
  EXPECT_LT(glyphs[3].rect.x, glyphs[1].rect.x);
  // Width scales with the pixel size and counts the widest line.
  EXPECT_NEAR(font->MeasureWidth("Ab c", 48), 2 * font->MeasureWidth("Ab c", 24), 0.01f);
  // The second line, "d", is narrower than the first, so it must leave the width unchanged. Adding
  // the lines together would give more.
  EXPECT_FLOAT_EQ(font->MeasureWidth("Ab c\nd", 24), font->MeasureWidth("Ab c", 24));
}

// A sequence that is valid so far but cut short becomes one replacement, and the byte that broke
// it is read afresh: E3 83 'A' gives U+FFFD and 'A'. A byte that cannot follow its lead ends the
// sequence before it: 80 is not allowed after E0, so E0 80 AF gives three replacements.
TEST(Font, DecodesUtf8WithOneReplacementPerMalformedSequence) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  };
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: "\xFFa" would be one escape, not a byte and a letter.
  const Case cases[] = {
      {"two- and four-byte forms", "a\xC3\xA9z\xF0\x9F\x98\x80", U"a\u00E9z\U0001F600"},
      {"stray byte, truncated two-byte at the end", "\xFF" "a\xC3", U"\uFFFDa\uFFFD"},
      {"truncated three-byte keeps the next character", "\xE3\x83" "A", U"\uFFFDA"},
      {"truncated four-byte at the end", "\xF0\x9F\x98", U"\uFFFD"},
      {"lone continuation bytes", "\x80\xBF", U"\uFFFD\uFFFD"},
      {"overlong two-byte", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"overlong three-byte", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bad third byte", "\xE3\x83" "\xC3\xA9", U"\uFFFD\u00E9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Font::DecodeUtf8(c.bytes), c.chars) << c.name;
}

TEST(Font, LaysOutEveryCutOfAMultiByteTextSafely) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const std::string text = "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF" "A\xF0\x9F\x98\x80";  // データA😀
  // Runs from no bytes to all 14. At 12 the cut leaves F0 9F of the last character, so decoding
  // gives the four characters before it and one replacement.
  for (std::size_t len = 0; len <= text.size(); ++len) {
    // An exact-size copy, so reading past its end is caught by the address sanitizer.
    std::unique_ptr<char[]> cut(new char[len == 0 ? 1 : len]);
    std::copy_n(text.data(), len, cut.get());
    std::vector<Font::PlacedGlyph> glyphs;
    // The copy has no terminator, so the length passed here is all that tells Layout where to
    // stop.
    font->Layout({cut.get(), len}, {0, 0}, 20, glyphs);
    const std::u32string chars = Font::DecodeUtf8({cut.get(), len});
    // A cut inside a character ends the text with one replacement, never more.
    const auto replacements = std::count(chars.begin(), chars.end(), U'\uFFFD');
    EXPECT_LE(replacements, 1) << "cut at " << len;
    EXPECT_LE(glyphs.size(), chars.size());
    // Compared after Layout has returned, so the quads must point at the atlas as it is at the
    // end, even if baking a glyph replaced it on the way.
    for (const Font::PlacedGlyph& g : glyphs) EXPECT_EQ(g.texture, &font->atlas());
  }
}
TEST(Font, RejectsMissingAndMalformedFiles) {
  std::string error;
  EXPECT_FALSE(Font::Load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  std::vector<std::uint8_t> junk(64, 0xAB);
  EXPECT_FALSE(Font::FromMemory(junk, error));
  EXPECT_FALSE(error.empty());
}

// Quads keep the order in which they were added, so the untextured background at index 0 comes
// before 'H' and 'i' at 1 and 2. The text's alpha is passed apart from its colour.
TEST(OverlayDrawList, TextBecomesAtlasQuadsInOrder) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  OverlayDrawList list;
  list.AddRect({0, 0, 100, 40}, Color::black());
  font->AppendText(list, "Hi", {4, 10}, 20, Color::white(), 0.5f);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.quads()[0].texture, nullptr);
  EXPECT_EQ(list.quads()[1].texture, &font->atlas());
  EXPECT_FLOAT_EQ(list.quads()[2].alpha, 0.5f);
}

}  // namespace
}  // namespace engine
