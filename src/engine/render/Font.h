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

// A TrueType font rasterised into a single-channel atlas, with the glyph metrics for laying out
// text at any pixel size. ASCII and Latin-1 are baked when the font loads; any other character
// is baked the first time a text asks for it, from this font or, when it lacks the character,
// from the fallback font (CJK by default). The atlas grows when it fills up. CPU only: the
// renderer uploads the atlas like any other texture. The UI and world-space labels share it.
//
// Baking on demand changes the glyph cache and the atlas behind const accessors; like the rest
// of the engine, a font is used from the main thread only.
class Font {
 public:
  // The game's own fonts, shipped in the content folder's "Fonts" (DejaVu Sans, and Droid Sans
  // Fallback for Chinese, Japanese and Korean glyphs); system font folders are never read.
  static constexpr const char* kDefaultFile = "DejaVuSans.ttf";
  static constexpr const char* kDefaultFallbackFile = "DroidSansFallbackFull.ttf";
  // Where those files are: "<content>/Fonts" of the source tree unless set (the game sets it
  // from its content root before any font loads).
  static void SetFontFolder(std::string folder);
  static std::string DefaultPath();
  static std::string DefaultFallbackPath();
  // Glyphs are baked at this height; other sizes scale the same quads.
  static constexpr float kDefaultBakeHeight = 48.0f;
  // Empty atlas texels kept around each glyph, so a shader can grow an outline into them
  // (an outline may reach kMaxOutlineTexels out, sampled from a quad grown as much again).
  static constexpr int kGlyphPadding = 8;
  static constexpr int kMaxOutlineTexels = 3;
  // The atlas starts at 512 x 256 texels and doubles, alternately in height and width, up to this.
  static constexpr int kMaxAtlasSize = 4096;

  struct Glyph {
    char32_t codepoint = 0;
    float advance = 0;  // pen advance at the baked height, pixels
    // Quad relative to the pen on the baseline, y up, at the baked height.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Vector2 uvTopLeft, uvBottomRight;  // in the current atlas
    bool visible = false;              // false for blanks
  };

  // One positioned glyph quad of a laid-out string, with the atlas texture it samples.
  struct PlacedGlyph {
    OverlayRect rect;
    Vector2 uvTopLeft, uvBottomRight;
    const Texture* texture = nullptr;
  };

  // Loads and bakes a font file. Returns null and sets `error` (naming the file) when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error,
                                    float bakeHeight = kDefaultBakeHeight);
  static std::unique_ptr<Font> FromMemory(std::vector<std::uint8_t> ttf, std::string& error,
                                          float bakeHeight = kDefaultBakeHeight);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // The font file that characters missing from this one come from, read the first time one is
  // needed; DefaultFallbackPath() unless set, empty for none. When it cannot be read, one error
  // line is logged and those characters show as '?'.
  void SetFallbackPath(std::string path);
  const std::string& fallbackPath() const { return fallbackPath_; }

  float bakeHeight() const { return bakeHeight_; }
  // Vertical metrics at `pixelSize` (ascent above the baseline, descent below it as a negative).
  float Ascent(float pixelSize) const { return ascent_ * pixelSize / bakeHeight_; }
  float Descent(float pixelSize) const { return descent_ * pixelSize / bakeHeight_; }
  float LineHeight(float pixelSize) const { return (ascent_ - descent_ + lineGap_) * pixelSize / bakeHeight_; }

  // The glyph for a code point, baked now if it is new. Characters that neither this font nor
  // the fallback has, and any once the atlas is full, give the replacement glyph '?'.
  const Glyph& GetGlyph(char32_t codepoint) const;
  // Extra advance between two characters at the baked height (usually negative or zero); zero
  // unless both come from the same font file.
  float Kerning(char32_t left, char32_t right) const;

  // Width of the widest line of UTF-8 `text` at `pixelSize`.
  float MeasureWidth(std::string_view text, float pixelSize) const;
  // Lays out UTF-8 `text` starting with the pen at `baseline` (pixels, y up); '\n' starts a new
  // line one line height lower. Appends one quad per visible glyph. Every glyph of the text is
  // baked before the first is placed, so all of them sample the atlas as it is afterwards.
  void Layout(std::string_view text, Vector2 baseline, float pixelSize, std::vector<PlacedGlyph>& out) const;
  // Lays out `text` and appends its glyphs to an overlay draw list.
  void AppendText(OverlayDrawList& list, std::string_view text, Vector2 baseline, float pixelSize, Color color,
                  float alpha = 1.0f) const;

  // The current atlas. When the atlas grows, its glyphs move to a new, larger texture; the
  // outgrown one stays alive and unchanged with the font, so quads laid out earlier still draw.
  const Texture& atlas() const { return *atlas_; }

  // Decodes UTF-8. A malformed or truncated sequence becomes one U+FFFD (its longest valid
  // prefix is consumed, so the next character is kept), as do overlong forms, surrogates and
  // values past U+10FFFF.
  static std::u32string DecodeUtf8(std::string_view text);

 private:
  struct Face;
  struct Entry;
  class ShelfPacker;

  Font();
  bool BakeInitialSet(std::string& error);
  // Bakes `codepoint` from `face`'s glyph `glyphIndex`; false when the atlas cannot take it.
  bool Bake(char32_t codepoint, const Face& face, int glyphIndex) const;
  const Face* FallbackFace(char32_t forCodepoint) const;
  bool Grow() const;
  void RefreshUvs() const;

  std::unique_ptr<Face> primary_;
  float bakeHeight_ = kDefaultBakeHeight;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::string fallbackPath_ = DefaultFallbackPath();

  // The glyph cache: filled on demand behind the const accessors.
  mutable std::unique_ptr<Face> fallback_;
  mutable bool fallbackTried_ = false;
  mutable bool atlasFullReported_ = false;
  mutable std::unordered_map<char32_t, Entry> glyphs_;
  mutable const Entry* replacement_ = nullptr;
  mutable std::unique_ptr<ShelfPacker> packer_;
  mutable std::unique_ptr<Texture> atlas_;
  mutable std::vector<std::unique_ptr<Texture>> outgrown_;
};

}  // namespace engine
