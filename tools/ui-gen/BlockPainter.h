#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Image.h"

namespace UiGen {

// Paints sprites the way the fighters are built: out of little cubes. A picture is a grid of
// cells given as rows of characters, one palette colour per character ('.' is empty); every
// filled cell becomes a block with a lit top-left rim and a shaded bottom-right rim, and the
// whole shape gets the fighters' dark ink outline.
class BlockPainter {
 public:
  // `cell` pixels per grid cell, `outline` pixels of ink around the shape.
  BlockPainter(int cell, int outline) : cell_(cell), outline_(outline) {}

  engine::Image Paint(const std::vector<std::string>& rows) const;

  static engine::Color PaletteColor(char key);

 private:
  int cell_;
  int outline_;
};

// Joins pictures side by side with `gap` empty cells between them (rows padded to one height).
std::vector<std::string> Beside(const std::vector<std::vector<std::string>>& parts, int gap);

}  // namespace UiGen
