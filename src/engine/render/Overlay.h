#pragma once
#include <map>

#include "engine/core/SceneSystem.h"
#include "engine/render/OverlayDrawList.h"

namespace engine {

// The scene's screen overlay: draw lists by sort order (lower first, higher on top). Each
// producer (the UI canvases, debug text, a sandbox) owns one layer and rebuilds it per frame.
// The renderer draws every layer after the 3D scene.
class Overlay : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  OverlayDrawList& Layer(int sortOrder) { return layers_[sortOrder]; }
  const std::map<int, OverlayDrawList>& layers() const { return layers_; }

 private:
  std::map<int, OverlayDrawList> layers_;
};

}  // namespace engine
