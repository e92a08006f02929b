#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestContext.h"
#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextLabel.h"

namespace engine {
namespace {

// The offline window's messages.
const char* const kJapanese = "データを読み込めません\n接続を確認してください";
const char* const kChinese = "读取数据失败\n请检查您的网络连接状态";

std::unique_ptr<Font> LoadDefault() {
  std::string error;
  auto font = Font::Load(Font::DefaultPath(), error);
  EXPECT_TRUE(font) << error;
  return font;
}

// The texels under a glyph's quad in `atlas`, row by row.
std::vector<std::uint8_t> Bitmap(const Texture& atlas, Vector2 uvTopLeft, Vector2 uvBottomRight) {
  const int x0 = static_cast<int>(uvTopLeft.x * static_cast<float>(atlas.width()) + 0.5f);
  const int y0 = static_cast<int>(uvTopLeft.y * static_cast<float>(atlas.height()) + 0.5f);
  const int x1 = static_cast<int>(uvBottomRight.x * static_cast<float>(atlas.width()) + 0.5f);
  const int y1 = static_cast<int>(uvBottomRight.y * static_cast<float>(atlas.height()) + 0.5f);
  std::vector<std::uint8_t> out;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      out.push_back(atlas.pixels()[static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.width()) +
                                   static_cast<std::size_t>(x)]);
  return out;
}

std::vector<std::uint8_t> Bitmap(const Font& font, char32_t c) {
  const Font::Glyph& g = font.GetGlyph(c);
  return Bitmap(font.atlas(), g.uvTopLeft, g.uvBottomRight);
}

int Ink(const std::vector<std::uint8_t>& bitmap) {
  int n = 0;
  for (std::uint8_t v : bitmap) n += v > 128;
  return n;
}

TEST(FontBaking, JapaneseAndChineseComeFromTheFallbackWithTheirOwnShapes) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const std::vector<std::uint8_t> question = Bitmap(*font, U'?');
  for (const char* text : {kJapanese, kChinese}) {
    std::vector<Font::PlacedGlyph> glyphs;
    font->Layout(text, {0, 0}, 48, glyphs);
    std::size_t shown = 0;
    for (char32_t c : Font::DecodeUtf8(text)) {
      if (c == U'\n') continue;
      ++shown;
      const Font::Glyph& g = font->GetGlyph(c);
      EXPECT_EQ(g.codepoint, c);
      ASSERT_TRUE(g.visible) << static_cast<unsigned>(c);
      const std::vector<std::uint8_t> bitmap = Bitmap(*font, c);
      EXPECT_GT(Ink(bitmap), 40) << static_cast<unsigned>(c);
      EXPECT_NE(bitmap, question) << static_cast<unsigned>(c);
      // Full-width characters: about one em wide, so a bit less than the 48 px line.
      EXPECT_GT(g.advance, 30.0f);
      EXPECT_LT(g.advance, 48.0f);
    }
    EXPECT_EQ(glyphs.size(), shown);
    // Latin text next to them still comes from DejaVu, with its kerning.
    EXPECT_LT(font->Kerning(U'A', U'V'), 0.0f);
    EXPECT_EQ(font->Kerning(U'A', U'デ'), 0.0f);
  }
}

TEST(FontBaking, MissingFallbackShowsQuestionMarksAndSaysSoOnce) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  font->SetFallbackPath("/nonexistent/cjk-fallback.ttf");
  std::vector<std::string> errors;
  auto token = Log::OnMessage().Subscribe([&](LogLevel level, const std::string& m) {
    if (level == LogLevel::Error) errors.push_back(m);
  });
  std::vector<Font::PlacedGlyph> glyphs;
  font->Layout(kJapanese, {0, 0}, 24, glyphs);
  font->Layout(kChinese, {0, 0}, 24, glyphs);
  Log::OnMessage().Unsubscribe(token);
  EXPECT_EQ(font->GetGlyph(U'デ').codepoint, U'?');
  EXPECT_EQ(font->GetGlyph(U'读').codepoint, U'?');
  EXPECT_EQ(Bitmap(*font, U'デ'), Bitmap(*font, U'?'));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/cjk-fallback.ttf"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find('\n'), std::string::npos);

  // No fallback at all: the same '?', and nothing to complain about.
  auto plain = LoadDefault();
  ASSERT_TRUE(plain);
  plain->SetFallbackPath("");
  EXPECT_EQ(plain->GetGlyph(U'中').codepoint, U'?');
}

TEST(FontBaking, GlyphsBakedEarlierSurviveTheAtlasGrowing) {
  auto font = LoadDefault();
  ASSERT_TRUE(font);
  const int startTexels = font->atlas().width() * font->atlas().height();
  const std::vector<std::uint8_t> a = Bitmap(*font, U'A');
  // A first CJK text, laid out before the atlas grows, as an earlier UI element's would be.
  std::vector<Font::PlacedGlyph> early;
  font->Layout("接続", {0, 0}, 48, early);
  ASSERT_EQ(early.size(), 2u);
  const Texture* earlyTexture = early[0].texture;
  const std::vector<std::uint8_t> first = Bitmap(*earlyTexture, early[0].uvTopLeft, early[0].uvBottomRight);
  ASSERT_GT(Ink(first), 40);

  // Several hundred more ideographs overflow the first atlas more than once.
  std::u32string many;
  for (char32_t c = 0x4E00; c < 0x4E00 + 600; ++c) many.push_back(c);
  for (char32_t c : many) font->GetGlyph(c);
  EXPECT_GE(font->atlas().width() * font->atlas().height(), 4 * startTexels);
  EXPECT_NE(&font->atlas(), earlyTexture);

  // Earlier glyphs kept their texels at their new coordinates...
  EXPECT_EQ(Bitmap(*font, U'A'), a);
  EXPECT_EQ(Bitmap(*font, U'接'), first);
  // ...and the quads laid out before the growth still sample an unchanged texture.
  EXPECT_EQ(Bitmap(*earlyTexture, early[0].uvTopLeft, early[0].uvBottomRight), first);
  // The newest glyph is in the atlas too, apart from the others.
  EXPECT_GT(Ink(Bitmap(*font, many.back())), 20);
  EXPECT_NE(Bitmap(*font, many.back()), Bitmap(*font, many.front()));
  // A new layout samples the current atlas.
  std::vector<Font::PlacedGlyph> late;
  font->Layout("接A", {0, 0}, 48, late);
  ASSERT_EQ(late.size(), 2u);
  EXPECT_EQ(late[0].texture, &font->atlas());
  EXPECT_EQ(Bitmap(font->atlas(), late[0].uvTopLeft, late[0].uvBottomRight), first);
}

using FontLabelRendering = test::RenderTest;

// World-space labels draw CJK through the same atlas: the Japanese text leaves a different
// picture from a row of question marks of the same length.
TEST_F(FontLabelRendering, JapaneseLabelDrawsItsOwnGlyphs) {
  auto render = [&](const char* text) {
    Scene scene;
    AddCamera(scene);
    GameObject& go = scene.CreateGameObject("Label");
    go.transform().SetPosition({0, 1, 0});
    TextLabel& label = go.AddComponent<TextLabel>();
    label.text = text;
    label.characterSize = 1.0f;
    label.color = Color::white();
    label.outlineWidth = 1.0f;
    return Render(scene);
  };
  const Image japanese = render("接続を確認");
  const Image questions = render("?????");
  int inkJapanese = 0, inkQuestions = 0, different = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      inkJapanese += japanese.At(x, y).r > 0.5f;
      inkQuestions += questions.At(x, y).r > 0.5f;
      different += std::fabs(japanese.At(x, y).r - questions.At(x, y).r) > 0.3f;
    }
  // Ideographs carry far more strokes than question marks.
  EXPECT_GT(inkJapanese, 2 * inkQuestions) << inkQuestions;
  EXPECT_GT(inkQuestions, 20);
  EXPECT_GT(different, inkJapanese / 2);
}

}  // namespace
}  // namespace engine
