/*
 * Keeps an RGBA image divided into equal cells, so that a face gets a flat colour by pointing all
 * its corners at one cell's centre. Cells are numbered row by row from the top left, and Fill and
 * CellUv share that numbering.
 */
#include "PaletteTexture.h"

namespace ModelGen {

// Every byte starts at 255, so unpainted cells are opaque white.
PaletteTexture::PaletteTexture(int columns, int rows)
    : _columns(columns), _rows(rows), _pixels(static_cast<std::size_t>(columns * rows * CELL * CELL * 4), 255) {}

void PaletteTexture::SetPixel(int x, int y, Rgb colour) {
  // x and y must lie inside the image, as they go straight into the index.
  std::uint8_t* p = &_pixels[(static_cast<std::size_t>(y) * Width() + x) * 4];
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
  p[3] = 255;
}

void PaletteTexture::Fill(int cell, Rgb colour) {
  // With 4 columns, cell 5 is column 1 of row 1 and starts at pixel (4, 4).
  const int x0 = (cell % _columns) * CELL, y0 = (cell / _columns) * CELL;
  for (int y = 0; y < CELL; ++y)
    for (int x = 0; x < CELL; ++x) SetPixel(x0 + x, y0 + y, colour);
}

// The centre lies two pixels from each cell edge, which keeps neighbouring colours out of the
// sample. Cell 0 of a 4 by 4 palette gives 2 / 16 = 0.125 on both axes.
engine::Vector2 PaletteTexture::CellUv(int cell) const {
  const float cx = (cell % _columns) * CELL + CELL * 0.5f, cy = (cell / _columns) * CELL + CELL * 0.5f;
  return {cx / Width(), cy / Height()};
}

}  // namespace ModelGen
