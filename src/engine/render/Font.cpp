#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

struct Font::Face {
  std::vector<std::uint8_t> ttf;
  stbtt_fontinfo info{};
  float scale = 1;  // font units to baked pixels
};

struct Font::Entry {
  Glyph glyph;
  const Face* face = nullptr;
  int glyphIndex = 0;
  int x = 0, y = 0, width = 0, height = 0;  // texels of the atlas, top-left origin
};

// Hands out atlas cells in rows ("shelves") as tall as the first glyph put in them; a glyph goes
// to the tightest shelf it fits, or opens a new one below the last. Growing the atlas only adds
// room to the right and below, so placed cells never move.
class Font::ShelfPacker {
 public:
  ShelfPacker(int width, int height) : width_(width), height_(height) {}
  void Resize(int width, int height) {
    width_ = width;
    height_ = height;
  }

  // The top-left texel of a free `w` x `h` cell, which keeps kGlyphPadding clear texels to every
  // side of it; false when there is no room.
  bool Place(int w, int h, int& x, int& y) {
    const int cellW = w + kGlyphPadding, cellH = h + kGlyphPadding;
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
      // Shelves much taller than the glyph would waste a band of texels under it.
      bool fits = s.height >= cellH && cellH * 4 >= s.height * 3 && s.x + cellW <= width_;
      if (fits && (!best || s.height < best->height)) best = &s;
    }
    if (!best) {
      const int top = shelves_.empty() ? kGlyphPadding : shelves_.back().y + shelves_.back().height;
      if (top + cellH > height_ || kGlyphPadding + cellW > width_) return false;
      shelves_.push_back({top, cellH, kGlyphPadding});
      best = &shelves_.back();
    }
    x = best->x;
    y = best->y;
    best->x += cellW;
    return true;
  }

 private:
  struct Shelf {
    int y, height, x;
  };
  int width_, height_;
  std::vector<Shelf> shelves_;
};

namespace {

constexpr int kInitialAtlasWidth = 512;
constexpr int kInitialAtlasHeight = 256;

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font file '" + path + "'";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// stb_truetype trusts the offsets it reads, so refuse data that is not a single font before
// handing it over.
bool OpenFace(std::vector<std::uint8_t> ttf, stbtt_fontinfo& info, std::vector<std::uint8_t>& keep,
              std::string& error) {
  keep = std::move(ttf);
  const std::vector<std::uint8_t>& d = keep;
  bool looksLikeFont = d.size() >= 12 && ((d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0) ||
                                          (d[0] == 't' && d[1] == 'r' && d[2] == 'u' && d[3] == 'e') ||
                                          (d[0] == 'O' && d[1] == 'T' && d[2] == 'T' && d[3] == 'O'));
  if (!looksLikeFont || stbtt_GetFontOffsetForIndex(d.data(), 0) != 0 || !stbtt_InitFont(&info, d.data(), 0)) {
    error = "not a TrueType font";
    return false;
  }
  return true;
}

std::string CodepointName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace

namespace {
std::string& FontFolder() {
  static std::string folder = CRUMBLE_CONTENT_DIR "/Fonts";
  return folder;
}
}  // namespace

void Font::SetFontFolder(std::string folder) { FontFolder() = std::move(folder); }
std::string Font::DefaultPath() { return FontFolder() + "/" + kDefaultFile; }
std::string Font::DefaultFallbackPath() { return FontFolder() + "/" + kDefaultFallbackFile; }

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error, float bakeHeight) {
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(path, bytes, error)) return nullptr;
  auto font = FromMemory(std::move(bytes), error, bakeHeight);
  if (!font) error = "font file '" + path + "': " + error;
  return font;
}

std::unique_ptr<Font> Font::FromMemory(std::vector<std::uint8_t> ttf, std::string& error, float bakeHeight) {
  if (!(bakeHeight >= 4.0f && bakeHeight <= 256.0f)) {
    error = "bake height must be between 4 and 256 pixels";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->bakeHeight_ = bakeHeight;
  font->primary_ = std::make_unique<Face>();
  Face& face = *font->primary_;
  if (!OpenFace(std::move(ttf), face.info, face.ttf, error)) return nullptr;
  face.scale = stbtt_ScaleForPixelHeight(&face.info, bakeHeight);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
  font->ascent_ = static_cast<float>(ascent) * face.scale;
  font->descent_ = static_cast<float>(descent) * face.scale;
  font->lineGap_ = static_cast<float>(lineGap) * face.scale;
  if (!font->BakeInitialSet(error)) return nullptr;
  return font;
}

void Font::SetFallbackPath(std::string path) {
  if (path == fallbackPath_) return;
  fallbackPath_ = std::move(path);
  // Glyphs already baked stay; characters still to come use the new file.
  fallback_.reset();
  fallbackTried_ = false;
}

bool Font::BakeInitialSet(std::string& error) {
  atlas_ = std::make_unique<Texture>(kInitialAtlasWidth, kInitialAtlasHeight, Texture::Format::R8);
  atlas_->name = "FontAtlas";
  packer_ = std::make_unique<ShelfPacker>(kInitialAtlasWidth, kInitialAtlasHeight);
  // The replacement glyph comes first (the font's own "missing" shape if it has no '?').
  if (!Bake(U'?', *primary_, stbtt_FindGlyphIndex(&primary_->info, '?'))) {
    error = "the replacement glyph '?' does not fit the atlas at this bake height";
    return false;
  }
  replacement_ = &glyphs_.at(U'?');
  // Printable ASCII and Latin-1 up front: player names and the game's own texts. Whatever of
  // them this font lacks is looked up in the fallback on first use, like everything else.
  for (char32_t c = 0x20; c <= 0xFF; ++c) {
    if (c == 0x7F) c = 0xA0;
    const int index = stbtt_FindGlyphIndex(&primary_->info, static_cast<int>(c));
    if (index == 0 || glyphs_.count(c)) continue;
    if (!Bake(c, *primary_, index)) {
      error = "glyphs do not fit a " + std::to_string(kMaxAtlasSize) + "x" + std::to_string(kMaxAtlasSize) +
              " atlas at this bake height";
      return false;
    }
  }
  return true;
}

bool Font::Bake(char32_t codepoint, const Face& face, int glyphIndex) const {
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBox(&face.info, glyphIndex, face.scale, face.scale, &ix0, &iy0, &ix1, &iy1);
  int advance = 0, leftBearing = 0;
  stbtt_GetGlyphHMetrics(&face.info, glyphIndex, &advance, &leftBearing);
  Entry e;
  e.face = &face;
  e.glyphIndex = glyphIndex;
  e.glyph.codepoint = codepoint;
  e.glyph.advance = static_cast<float>(advance) * face.scale;
  // stb's boxes are y-down from the baseline; ours are y-up.
  e.glyph.x0 = static_cast<float>(ix0);
  e.glyph.x1 = static_cast<float>(ix1);
  e.glyph.y0 = static_cast<float>(-iy1);
  e.glyph.y1 = static_cast<float>(-iy0);
  e.width = ix1 - ix0;
  e.height = iy1 - iy0;
  if (e.width > 0 && e.height > 0) {
    while (!packer_->Place(e.width, e.height, e.x, e.y))
      if (!Grow()) return false;
    const int stride = atlas_->width();
    std::uint8_t* at = atlas_->mutablePixels().data() + static_cast<std::size_t>(e.y) * static_cast<std::size_t>(stride) +
                       static_cast<std::size_t>(e.x);
    stbtt_MakeGlyphBitmap(&face.info, at, e.width, e.height, stride, face.scale, face.scale, glyphIndex);
    atlas_->MarkChanged();
    e.glyph.visible = true;
  } else {
    e.width = e.height = 0;
  }
  Entry& stored = glyphs_[codepoint] = e;
  const float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
  stored.glyph.uvTopLeft = {static_cast<float>(stored.x) / w, static_cast<float>(stored.y) / h};
  stored.glyph.uvBottomRight = {static_cast<float>(stored.x + stored.width) / w,
                                static_cast<float>(stored.y + stored.height) / h};
  return true;
}

bool Font::Grow() const {
  const int w = atlas_->width(), h = atlas_->height();
  if (w >= kMaxAtlasSize && h >= kMaxAtlasSize) return false;
  const int nw = h < w ? w : std::min(w * 2, kMaxAtlasSize);
  const int nh = h < w ? std::min(h * 2, kMaxAtlasSize) : h;
  auto next = std::make_unique<Texture>(nw, nh, Texture::Format::R8);
  next->name = atlas_->name;
  next->SetFilter(atlas_->filter());
  const std::uint8_t* src = atlas_->pixels().data();
  std::uint8_t* dst = next->mutablePixels().data();
  for (int y = 0; y < h; ++y)
    std::memcpy(dst + static_cast<std::size_t>(y) * static_cast<std::size_t>(nw),
                src + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), static_cast<std::size_t>(w));
  next->MarkChanged();
  // Quads already handed out point at the old texture with its coordinates: keep it as it is.
  outgrown_.push_back(std::move(atlas_));
  atlas_ = std::move(next);
  packer_->Resize(nw, nh);
  RefreshUvs();
  return true;
}

void Font::RefreshUvs() const {
  const float w = static_cast<float>(atlas_->width()), h = static_cast<float>(atlas_->height());
  for (auto& [c, e] : glyphs_) {
    e.glyph.uvTopLeft = {static_cast<float>(e.x) / w, static_cast<float>(e.y) / h};
    e.glyph.uvBottomRight = {static_cast<float>(e.x + e.width) / w, static_cast<float>(e.y + e.height) / h};
  }
}

const Font::Face* Font::FallbackFace(char32_t forCodepoint) const {
  if (fallbackTried_) return fallback_.get();
  fallbackTried_ = true;
  if (fallbackPath_.empty()) return nullptr;
  std::string error;
  std::vector<std::uint8_t> bytes;
  auto face = std::make_unique<Face>();
  if (!ReadFile(fallbackPath_, bytes, error) || !OpenFace(std::move(bytes), face->info, face->ttf, error)) {
    if (error.find(fallbackPath_) == std::string::npos) error = "font file '" + fallbackPath_ + "': " + error;
    Log::Error("[Font] no fallback font, characters the font lacks (first " + CodepointName(forCodepoint) +
               ") show as '?': " + error + "");
    return nullptr;
  }
  // Same em size as the primary font, so mixed text keeps one size.
  const float emPixels = primary_->scale / stbtt_ScaleForMappingEmToPixels(&primary_->info, 1.0f);
  face->scale = stbtt_ScaleForMappingEmToPixels(&face->info, emPixels);
  fallback_ = std::move(face);
  return fallback_.get();
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) const {
  if (auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second.glyph;
  // Control characters have no shape to show, whatever a font maps them to.
  const bool control = codepoint < 0x20 || (codepoint >= 0x7F && codepoint < 0xA0);
  const Face* face = primary_.get();
  int index = control ? 0 : stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint));
  if (index == 0 && !control) {
    face = FallbackFace(codepoint);
    index = face ? stbtt_FindGlyphIndex(&face->info, static_cast<int>(codepoint)) : 0;
  }
  if (index == 0 || !Bake(codepoint, *face, index)) {
    if (index != 0 && !atlasFullReported_) {
      atlasFullReported_ = true;
      Log::Error("[Font] glyph atlas is full at " + std::to_string(kMaxAtlasSize) + "x" +
                 std::to_string(kMaxAtlasSize) + ", new characters (first " + CodepointName(codepoint) +
                 ") show as '?'");
    }
    // Remembered as the replacement, so the fonts are asked only once.
    Entry& e = glyphs_[codepoint] = *replacement_;
    return e.glyph;
  }
  return glyphs_.at(codepoint).glyph;
}

float Font::Kerning(char32_t left, char32_t right) const {
  GetGlyph(left);
  GetGlyph(right);
  const Entry& a = glyphs_.at(left);
  const Entry& b = glyphs_.at(right);
  if (a.face != b.face) return 0;
  return static_cast<float>(stbtt_GetGlyphKernAdvance(&a.face->info, a.glyphIndex, b.glyphIndex)) * a.face->scale;
}

std::u32string Font::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const std::size_t n = text.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte by lead byte (Unicode's table of
    // well-formed sequences): this rules out overlong forms, surrogates and values past U+10FFFF.
    int extra = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      extra = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      extra = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      extra = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = b & (0x3F >> extra);
    std::size_t k = 1;
    for (; k <= static_cast<std::size_t>(extra); ++k) {
      if (i + k >= n) break;
      const auto c = static_cast<unsigned char>(text[i + k]);
      if (k == 1 ? (c < lo || c > hi) : (c & 0xC0) != 0x80) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k <= static_cast<std::size_t>(extra)) {
      out.push_back(U'\uFFFD');  // the valid prefix read so far is one error
      i += k;
      continue;
    }
    out.push_back(cp);
    i += k;
  }
  return out;
}

float Font::MeasureWidth(std::string_view text, float pixelSize) const {
  float k = pixelSize / bakeHeight_;
  float widest = 0, pen = 0;
  char32_t prev = 0;
  for (char32_t c : DecodeUtf8(text)) {
    if (c == U'\n') {
      widest = std::max(widest, pen);
      pen = 0;
      prev = 0;
      continue;
    }
    if (prev) pen += Kerning(prev, c) * k;
    pen += GetGlyph(c).advance * k;
    prev = c;
  }
  return std::max(widest, pen);
}

void Font::Layout(std::string_view text, Vector2 baseline, float pixelSize, std::vector<PlacedGlyph>& out) const {
  const std::u32string chars = DecodeUtf8(text);
  // Bake first: a glyph that grows the atlas must not leave earlier quads of this text behind.
  for (char32_t c : chars)
    if (c != U'\n') GetGlyph(c);
  float k = pixelSize / bakeHeight_;
  Vector2 pen = baseline;
  char32_t prev = 0;
  for (char32_t c : chars) {
    if (c == U'\n') {
      pen = {baseline.x, pen.y - LineHeight(pixelSize)};
      prev = 0;
      continue;
    }
    if (prev) pen.x += Kerning(prev, c) * k;
    const Glyph& g = GetGlyph(c);
    if (g.visible) {
      PlacedGlyph p;
      p.rect = {pen.x + g.x0 * k, pen.y + g.y0 * k, (g.x1 - g.x0) * k, (g.y1 - g.y0) * k};
      p.uvTopLeft = g.uvTopLeft;
      p.uvBottomRight = g.uvBottomRight;
      p.texture = atlas_.get();
      out.push_back(p);
    }
    pen.x += g.advance * k;
    prev = c;
  }
}

void Font::AppendText(OverlayDrawList& list, std::string_view text, Vector2 baseline, float pixelSize, Color color,
                      float alpha) const {
  std::vector<PlacedGlyph> glyphs;
  Layout(text, baseline, pixelSize, glyphs);
  for (const PlacedGlyph& g : glyphs) {
    OverlayQuad q;
    q.rect = g.rect;
    q.color = color;
    q.texture = g.texture;
    q.uvTopLeft = g.uvTopLeft;
    q.uvBottomRight = g.uvBottomRight;
    q.alpha = alpha;
    list.Add(q);
  }
}

}  // namespace engine
