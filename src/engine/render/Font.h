#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Texture.h"

namespace engine {

// A TrueType font baked once into a single-channel atlas (ASCII and Latin-1), with the glyph
// metrics for laying out text at any pixel size. CPU only: the renderer uploads the atlas like
// any other texture. The UI and world-space labels share it.
class Font {
 public:
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Glyphs are baked at this height; other sizes scale the same quads.
  static constexpr float kDefaultBakeHeight = 48.0f;
  // Empty atlas texels kept around each glyph, so a shader can grow an outline into them
  // (an outline may reach kMaxOutlineTexels out, sampled from a quad grown as much again).
  static constexpr int kGlyphPadding = 8;
  static constexpr int kMaxOutlineTexels = 3;

  struct Glyph {
    char32_t codepoint = 0;
    float advance = 0;  // pen advance at the baked height, pixels
    // Quad relative to the pen on the baseline, y up, at the baked height.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Vector2 uvTopLeft, uvBottomRight;
    bool visible = false;  // false for blanks
  };

  // One positioned glyph quad of a laid-out string.
  struct PlacedGlyph {
    OverlayRect rect;
    Vector2 uvTopLeft, uvBottomRight;
  };

  // Loads and bakes a font file. Returns null and sets `error` (naming the file) when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error,
                                    float bakeHeight = kDefaultBakeHeight);
  static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf, std::string& error,
                                          float bakeHeight = kDefaultBakeHeight);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  float bakeHeight() const { return bakeHeight_; }
  // Vertical metrics at `pixelSize` (ascent above the baseline, descent below it as a negative).
  float Ascent(float pixelSize) const { return ascent_ * pixelSize / bakeHeight_; }
  float Descent(float pixelSize) const { return descent_ * pixelSize / bakeHeight_; }
  float LineHeight(float pixelSize) const { return (ascent_ - descent_ + lineGap_) * pixelSize / bakeHeight_; }

  // The glyph for a code point; characters outside the baked set give the replacement glyph '?'.
  const Glyph& GetGlyph(char32_t codepoint) const;
  // Extra advance between two characters at the baked height (usually negative or zero).
  float Kerning(char32_t left, char32_t right) const;

  // Width of the widest line of UTF-8 `text` at `pixelSize`.
  float MeasureWidth(std::string_view text, float pixelSize) const;
  // Lays out UTF-8 `text` starting with the pen at `baseline` (pixels, y up); '\n' starts a new
  // line one line height lower. Appends one quad per visible glyph.
  void Layout(std::string_view text, Vector2 baseline, float pixelSize, std::vector<PlacedGlyph>& out) const;
  // Lays out `text` and appends its glyphs to an overlay draw list.
  void AppendText(OverlayDrawList& list, std::string_view text, Vector2 baseline, float pixelSize, Color color,
                  float alpha = 1.0f) const;

  const Texture& atlas() const { return atlas_; }

  // Decodes UTF-8; malformed bytes come out as U+FFFD.
  static std::u32string DecodeUtf8(std::string_view text);

 private:
  Font() = default;
  bool Bake(std::string& error);

  struct FontInfo;
  std::unique_ptr<FontInfo> info_;
  std::vector<std::uint8_t> ttf_;
  float bakeHeight_ = kDefaultBakeHeight;
  float scale_ = 1;  // font units to baked pixels
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph fallback_;
  Texture atlas_;
};

}  // namespace engine
