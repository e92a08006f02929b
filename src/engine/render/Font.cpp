#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {

struct Font::FontInfo {
  stbtt_fontinfo info{};
};

namespace {

struct CodepointRange {
  char32_t first;
  int count;
};
// Printable ASCII and Latin-1: enough for player names and the game's own texts.
constexpr CodepointRange kRanges[] = {{0x20, 95}, {0xA0, 96}};

}  // namespace

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error, float bakeHeight) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open font file '" + path + "'";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
  font->ttf_ = std::move(ttf);
  font->bakeHeight_ = bakeHeight;
  font->info_ = std::make_unique<FontInfo>();
  // stb_truetype trusts the offsets it reads, so refuse data that is not a font before handing
  // it over.
  const std::vector<std::uint8_t>& d = font->ttf_;
  bool looksLikeFont = d.size() >= 12 && ((d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0) ||
                                          (d[0] == 't' && d[1] == 'r' && d[2] == 'u' && d[3] == 'e') ||
                                          (d[0] == 'O' && d[1] == 'T' && d[2] == 'T' && d[3] == 'O'));
  if (!looksLikeFont || stbtt_GetFontOffsetForIndex(d.data(), 0) != 0 ||
      !stbtt_InitFont(&font->info_->info, d.data(), 0)) {
    error = "not a TrueType font";
    return nullptr;
  }
  if (!font->Bake(error)) return nullptr;
  return font;
}

bool Font::Bake(std::string& error) {
  stbtt_fontinfo& info = info_->info;
  scale_ = stbtt_ScaleForPixelHeight(&info, bakeHeight_);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  ascent_ = static_cast<float>(ascent) * scale_;
  descent_ = static_cast<float>(descent) * scale_;
  lineGap_ = static_cast<float>(lineGap) * scale_;

  int total = 0;
  for (const CodepointRange& r : kRanges) total += r.count;
  std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(total));
  // Grow the atlas until every glyph fits.
  const int width = 512;
  for (int height = 256; height <= 4096; height *= 2) {
    atlas_.Resize(width, height, Texture::Format::R8);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, atlas_.mutablePixels().data(), width, height, 0, kGlyphPadding, nullptr)) {
      error = "cannot start packing the glyph atlas";
      return false;
    }
    bool ok = true;
    std::size_t offset = 0;
    for (const CodepointRange& r : kRanges) {
      ok = stbtt_PackFontRange(&pc, ttf_.data(), 0, bakeHeight_, static_cast<int>(r.first), r.count,
                               packed.data() + offset) != 0 && ok;
      offset += static_cast<std::size_t>(r.count);
    }
    stbtt_PackEnd(&pc);
    if (!ok) continue;

    atlas_.name = "FontAtlas";
    atlas_.MarkChanged();
    glyphs_.clear();
    offset = 0;
    for (const CodepointRange& r : kRanges) {
      for (int i = 0; i < r.count; ++i) {
        const stbtt_packedchar& p = packed[offset + static_cast<std::size_t>(i)];
        Glyph g;
        g.codepoint = r.first + static_cast<char32_t>(i);
        g.advance = p.xadvance;
        // stb's offsets are y-down from the baseline; ours are y-up.
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2;
        g.y1 = -p.yoff;
        g.uvTopLeft = {static_cast<float>(p.x0) / static_cast<float>(width),
                       static_cast<float>(p.y0) / static_cast<float>(height)};
        g.uvBottomRight = {static_cast<float>(p.x1) / static_cast<float>(width),
                           static_cast<float>(p.y1) / static_cast<float>(height)};
        g.visible = p.x1 > p.x0 && p.y1 > p.y0;
        glyphs_[g.codepoint] = g;
      }
      offset += static_cast<std::size_t>(r.count);
    }
    fallback_ = glyphs_.at(U'?');
    return true;
  }
  error = "glyphs do not fit a 512x4096 atlas at this bake height";
  return false;
}

const Font::Glyph& Font::GetGlyph(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? fallback_ : it->second;
}

float Font::Kerning(char32_t left, char32_t right) const {
  int k = stbtt_GetCodepointKernAdvance(&info_->info, static_cast<int>(left), static_cast<int>(right));
  return static_cast<float>(k) * scale_;
}

std::u32string Font::DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    char32_t cp = extra == 0 ? b : (b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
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
  float k = pixelSize / bakeHeight_;
  Vector2 pen = baseline;
  char32_t prev = 0;
  for (char32_t c : DecodeUtf8(text)) {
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
    q.texture = &atlas_;
    q.uvTopLeft = g.uvTopLeft;
    q.uvBottomRight = g.uvBottomRight;
    q.alpha = alpha;
    list.Add(q);
  }
}

}  // namespace engine
