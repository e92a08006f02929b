/*
 * Finds the mesh through the MeshFilter on the same object and turns its local bounds into a
 * world-space box.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

const Mesh* MeshRenderer::mesh() const {
  const MeshFilter* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const Mesh* m = mesh();
  const Matrix4x4& w = transform().localToWorldMatrix();
  if (!m) return Bounds(w.GetPosition(), Vector3::zero());
  const Bounds& b = m->bounds();
  Vector3 c = w.MultiplyPoint3x4(b.center);
  Vector3 e;
  // Absolute matrix entries keep rotated extents positive: half-size 0.5 turned 45 degrees about Y
  // gives x = 0.354 + 0.354 = 0.707.
  for (int r = 0; r < 3; ++r)
    e[r] = std::fabs(w(r, 0)) * b.extents.x + std::fabs(w(r, 1)) * b.extents.y + std::fabs(w(r, 2)) * b.extents.z;
  return Bounds(c, e * 2.0f);
}

}  // namespace engine
