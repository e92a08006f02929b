#include "engine/render/ClipVolume.h"

#include <cmath>

namespace engine {

ClipVolume::ClipVolume(const Matrix4x4& m) {
  // Row r of the matrix; a point is inside while -w <= x, y, z <= w in clip space.
  auto row = [&](int r) { return Vector4(m(r, 0), m(r, 1), m(r, 2), m(r, 3)); };
  const Vector4 w = row(3);
  for (int axis = 0; axis < 3; ++axis) {
    const Vector4 a = row(axis);
    for (int side = 0; side < 2; ++side) {
      const Vector4 p = side == 0 ? w + a : w - a;
      planes_[static_cast<std::size_t>(axis * 2 + side)] = {{p.x, p.y, p.z}, p.w};
    }
  }
}

bool ClipVolume::MayContain(const Bounds& box) const {
  for (const Plane& p : planes_) {
    const float reach = std::fabs(p.normal.x) * box.extents.x + std::fabs(p.normal.y) * box.extents.y +
                        std::fabs(p.normal.z) * box.extents.z;
    if (Vector3::Dot(p.normal, box.center) + p.offset + reach < 0) return false;
  }
  return true;
}

}  // namespace engine
