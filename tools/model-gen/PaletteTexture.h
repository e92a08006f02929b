#pragma once
#include <cstdint>
#include <vector>

#include "engine/math/Vector.h"

namespace ModelGen {

struct Rgb {
  std::uint8_t r, g, b;
};

// A square texture of flat colour cells, 4x4 pixels each, in rows of `columns` cells.
class PaletteTexture {
 public:
  PaletteTexture(int columns, int rows);
  void Fill(int cell, Rgb colour);
  void SetPixel(int x, int y, Rgb colour);
  // Texture coordinate of the centre of a cell.
  engine::Vector2 CellUv(int cell) const;
  int Width() const { return _columns * CELL; }
  int Height() const { return _rows * CELL; }
  const std::vector<std::uint8_t>& Pixels() const { return _pixels; }

  static constexpr int CELL = 4;

 private:
  int _columns, _rows;
  std::vector<std::uint8_t> _pixels;
};

}  // namespace ModelGen
