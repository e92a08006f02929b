#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// An RGBA8 picture read back from the renderer, top row first (as PNG files store it).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // (x, y) with y = 0 the top row; outside the picture reads as transparent black.
  Color At(int x, int y) const;
  // Writes a PNG; on failure returns false with a message naming the file.
  bool WritePng(const std::string& path, std::string& error) const;
};

}  // namespace engine
