/*
 * Reads single pixels of a tightly packed RGBA8 picture and saves it as a PNG through
 * stb_image_write.
 */
#include "engine/render/Image.h"

#include <stb_image_write.h>

namespace engine {

Color Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::clear();
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return Color::FromBytes(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
}

bool Image::WritePng(const std::string& path, std::string& error) const {
  // The byte count must match exactly, because stb reads width * height * 4 bytes from a bare
  // pointer and cannot check its length.
  if (empty() || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    error = "no picture to write to '" + path + "'";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write PNG file '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace engine
