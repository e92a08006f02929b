#pragma once
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object with this renderer's material.
class MeshRenderer : public Renderer {
 public:
  const Mesh* mesh() const;
  // World-space bounds of the mesh (empty bounds at the object's position without one).
  Bounds bounds() const;
};

}  // namespace engine
