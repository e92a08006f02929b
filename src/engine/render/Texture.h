#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"

namespace engine {

// A CPU-side image the renderer uploads on first use and again whenever its version changes.
// Rows are stored top row first, as in image files. Overlay quads and glyphs address it with
// v = 0 at the top row; mesh uvs follow the content's convention, v = 0 at the bottom row.
class Texture : public Object {
 public:
  enum class Format { RGBA8, R8 };  // R8 is read as (1, 1, 1, r): font atlases and masks
  enum class Filter { Linear, Point };

  Texture() = default;
  Texture(int width, int height, Format format = Format::RGBA8);

  int width() const { return width_; }
  int height() const { return height_; }
  Format format() const { return format_; }
  int bytesPerPixel() const { return format_ == Format::RGBA8 ? 4 : 1; }
  Filter filter() const { return filter_; }
  void SetFilter(Filter f) { filter_ = f; ++version_; }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // Call MarkChanged() after writing through this.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }
  void MarkChanged() { ++version_; }
  std::uint64_t version() const { return version_; }

  void Resize(int width, int height, Format format);
  void SetPixel(int x, int y, Color c);
  Color GetPixel(int x, int y) const;

  std::string name;

 private:
  int width_ = 0;
  int height_ = 0;
  Format format_ = Format::RGBA8;
  Filter filter_ = Filter::Linear;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace engine
