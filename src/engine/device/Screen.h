#pragma once
#include "engine/core/SceneSystem.h"

namespace engine {

// The screen the game is shown on: size in pixels of the drawable area and the physical density.
// The window backend keeps it current; headless runs take it from the settings.
class Screen : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  int width() const { return width_; }
  int height() const { return height_; }
  float dpi() const { return dpi_; }
  void Set(int width, int height, float dpi) {
    width_ = width;
    height_ = height;
    dpi_ = dpi;
  }

 private:
  int width_ = 1080;
  int height_ = 2340;
  float dpi_ = 420.0f;
};

}  // namespace engine
