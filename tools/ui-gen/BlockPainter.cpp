/*
 * Turns a grid of character cells into an RGBA image in two passes over one buffer. The first pass
 * lays ink on each pixel near a filled cell, and the second paints the shaded blocks over it,
 * which leaves the ink showing around the shape. Both passes must use the same padding offset or
 * blocks and outline drift apart. Beside works on character grids alone, before any painting, so
 * joined pictures share one outline pass.
 */
#include "BlockPainter.h"

#include <algorithm>
#include <cmath>

namespace UiGen {

namespace {

engine::Color Hex(unsigned rgb) {
  return engine::Color::FromBytes(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                  static_cast<std::uint8_t>(rgb), 255);
}

engine::Color Scale(engine::Color c, float f) {
  return {std::clamp(c.r * f, 0.0f, 1.0f), std::clamp(c.g * f, 0.0f, 1.0f), std::clamp(c.b * f, 0.0f, 1.0f), c.a};
}

engine::Color Lighten(engine::Color c, float f) {
  return {c.r + (1.0f - c.r) * f, c.g + (1.0f - c.g) * f, c.b + (1.0f - c.b) * f, c.a};
}

const engine::Color kInk = Hex(0x241C2E);

// Overwrites the pixel without blending, which is what lets the blocks replace the ink beneath
// them. Coordinates outside the image are dropped.
void Put(engine::Image& image, int x, int y, engine::Color c) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
  std::uint8_t* px = &image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4];
  px[0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
  px[1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
  px[2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
  px[3] = static_cast<std::uint8_t>(std::lround(c.a * 255.0f));
}

}  // namespace

// The fighters' colourings (body and inner faces) and the few UI colours around them.
engine::Color BlockPainter::PaletteColor(char key) {
  switch (key) {
    case 'Y': return Hex(0xF2C744);  // the player's yellow
    case 'y': return Hex(0xA8862A);
    case 'R': return Hex(0xE04848);
    case 'r': return Hex(0x962E2E);
    case 'B': return Hex(0x3F7FE0);
    case 'b': return Hex(0x29549A);
    case 'G': return Hex(0x45B85A);
    case 'g': return Hex(0x2D7B3B);
    case 'P': return Hex(0x8E5BD6);
    case 'p': return Hex(0x5E3C91);
    case 'W': return Hex(0xF4F1EA);
    case 'w': return Hex(0xBDB8C7);
    case 'S': return Hex(0x4A4360);  // empty slots and plates
    case 's': return Hex(0x332D45);
    case 'K': return kInk;
    default: return {0, 0, 0, 0};
  }
}

engine::Image BlockPainter::Paint(const std::vector<std::string>& rows) const {
  int columns = 0;
  for (const std::string& r : rows) columns = std::max(columns, static_cast<int>(r.size()));
  const int gridW = columns, gridH = static_cast<int>(rows.size());
  // Rows may differ in length; a cell past the end of its own row counts as empty.
  auto filled = [&](int cx, int cy) {
    return cy >= 0 && cy < gridH && cx >= 0 && cx < static_cast<int>(rows[cy].size()) && rows[cy][cx] != '.';
  };
  // One clear pixel around everything: a sprite drawn with filtering then never shows its
  // opposite edge's ink along a border.
  const int pad = outline_ + 1;
  engine::Image image;
  // Four columns at cell 10 and outline 3 give a pad of 4 and a width of 4 * 10 + 2 * 4 = 48.
  image.width = gridW * cell_ + 2 * pad;
  image.height = gridH * cell_ + 2 * pad;
  image.rgba.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4, 0);

  // Ink first: every pixel within `outline_` of a filled cell.
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const int gx = x - pad, gy = y - pad;
      bool near = false;
      for (int dy = -outline_; dy <= outline_ && !near; ++dy)
        for (int dx = -outline_; dx <= outline_ && !near; ++dx) {
          // The extra 1 rounds the disc out a little: with outline 3 the limit is 10, so offset
          // (3, 1) counts and (3, 2), at 13, does not.
          if (dx * dx + dy * dy > outline_ * outline_ + 1) continue;
          const int px = gx + dx, py = gy + dy;
          // Integer division rounds toward zero, so -1 / cell_ would land in cell 0; negative
          // positions must go before the division.
          if (px < 0 || py < 0) continue;
          near = filled(px / cell_, py / cell_);
        }
      if (near) Put(image, x, y, kInk);
    }

  // Then the blocks, each a cube face: lit rim at the top and left, shade at the bottom and
  // right, a hairline of shadow between neighbours.
  const int rim = std::max(1, cell_ / 6);
  for (int cy = 0; cy < gridH; ++cy)
    for (int cx = 0; cx < static_cast<int>(rows[cy].size()); ++cx) {
      if (!filled(cx, cy)) continue;
      const engine::Color base = PaletteColor(rows[cy][cx]);
      // An unknown character has alpha 0 and gets no block, yet it counts as filled, so its ink
      // stays.
      if (base.a <= 0.0f) continue;
      for (int py = 0; py < cell_; ++py)
        for (int px = 0; px < cell_; ++px) {
          engine::Color c = base;
          if (py < rim || px < rim) c = Lighten(base, 0.35f);
          // Later tests win. At cell 12 the rim is 2: pixel 0 is lit, pixel 10 shaded and pixel 11
          // takes the darker hairline below.
          if (py >= cell_ - rim || px >= cell_ - rim) c = Scale(base, 0.72f);
          if (px == cell_ - 1 || py == cell_ - 1) c = Scale(base, 0.58f);
          Put(image, pad + cx * cell_ + px, pad + cy * cell_ + py, c);
        }
    }
  return image;
}

std::vector<std::string> Beside(const std::vector<std::vector<std::string>>& parts, int gap) {
  std::size_t height = 0;
  for (const auto& p : parts) height = std::max(height, p.size());
  std::vector<std::string> out(height);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::size_t width = 0;
    for (const std::string& r : parts[i]) width = std::max(width, r.size());
    for (std::size_t y = 0; y < height; ++y) {
      std::string row = y < parts[i].size() ? parts[i][y] : "";
      // Padding to the part's widest row makes the next part start at the same column in each row.
      row.resize(width, '.');
      if (i > 0) out[y] += std::string(static_cast<std::size_t>(gap), '.');
      out[y] += row;
    }
  }
  return out;
}

}  // namespace UiGen
