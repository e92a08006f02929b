/*
 * Keeps the pixel bytes of an image in one tightly packed array and converts colours to and from
 * them. Each write that takes effect raises the version, which is how a changed image is noticed;
 * reads and writes outside the image do neither harm nor work.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Clamps before scaling, so 1.7 gives 255; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, Format format) { Resize(width, height, format); }

void Texture::Resize(int width, int height, Format format) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  format_ = format;
  // format_ has to be set by now, since bytesPerPixel() reads it. Old pixels are not kept: every
  // byte becomes 0.
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
                     static_cast<std::size_t>(bytesPerPixel()),
                 0);
  ++version_;
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                  static_cast<std::size_t>(bytesPerPixel());
  if (format_ == Format::R8) {
    // One channel holds alpha alone; red, green and blue are dropped, and GetPixel returns white
    // with this alpha.
    pixels_[i] = ToByte(c.a);
  } else {
    pixels_[i] = ToByte(c.r);
    pixels_[i + 1] = ToByte(c.g);
    pixels_[i + 2] = ToByte(c.b);
    pixels_[i + 3] = ToByte(c.a);
  }
  ++version_;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                  static_cast<std::size_t>(bytesPerPixel());
  if (format_ == Format::R8) return {1, 1, 1, pixels_[i] / 255.0f};
  return Color::FromBytes(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

}  // namespace engine
