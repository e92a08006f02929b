/*
 * Keeps the per-part state of a batch whose parts share one joined mesh. AddPart appends the
 * vertices, tags each with its part's index and opens a row in the transform and parameter tables;
 * the setters then rewrite only those rows, so moving or hiding a part leaves the geometry alone.
 * A part must be added before a setter accepts its index. The world bounds are worked out from the
 * same rows on demand and cached.
 */
#include "engine/render/VoxelBatchRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

int VoxelBatchRenderer::AddPart(const Mesh& mesh, const Matrix4x4& initialTransform) {
  int index = partCount();
  // Identity keeps the vertices in the part's own space; its placement lives in the transform row
  // alone.
  geometry_.Append(mesh, Matrix4x4::identity());
  // Fills only the newly appended vertices: after a part of 24, one of 8 tags entries 24 to 31.
  partIds_.resize(geometry_.vertices.size(), static_cast<float>(index));
  Bounds b = mesh.bounds();
  if (mesh.vertices.size() && b.extents == Vector3::zero()) {
    Mesh copy;  // bounds not computed yet by its owner
    copy.vertices = mesh.vertices;
    copy.RecalculateBounds();
    b = copy.bounds();
  }
  partBounds_.push_back(b);
  addedTransforms_.push_back(initialTransform);
  transforms_.resize(transforms_.size() + kTransformFloats, 0.0f);
  params_.resize(params_.size() + kParamFloats, 0.0f);
  transformVersions_.push_back(0);
  paramVersions_.push_back(0);
  // Taken after the resize above, which may move the rows in memory.
  float* p = params(index);
  p[0] = 1.0f;  // full hit points
  p[3] = static_cast<float>(kFlagVisible);
  ParamsChanged(index);
  SetPartTransform(index, initialTransform);
  return index;
}

// Setters log through this and change nothing on a bad index; the getters test the range silently.
bool VoxelBatchRenderer::CheckPart(int part, const char* what) const {
  if (part >= 0 && part < partCount()) return true;
  Log::Error(std::string("[VoxelBatchRenderer.") + what + "] no part " + ToText(part) + " (" +
             ToText(partCount()) + " parts) on " + gameObject().name());
  return false;
}

void VoxelBatchRenderer::SetPartTransform(int part, const Matrix4x4& m) {
  if (!CheckPart(part, "SetPartTransform")) return;
  float* r = transforms_.data() + static_cast<std::size_t>(part) * kTransformFloats;
  // Row by row, so m(1, 3) lands in r[7]. The fourth row is dropped, so the matrix has to be
  // affine.
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) r[i * 4 + c] = m(i, c);
  transformVersions_[static_cast<std::size_t>(part)] = ++tableVersion_;
}

void VoxelBatchRenderer::SetPartVisible(int part, bool visible) {
  if (!CheckPart(part, "SetPartVisible")) return;
  // The flags are bits held in a float, so they pass through int; the other bits survive the
  // change.
  int flags = static_cast<int>(params(part)[3]);
  flags = visible ? (flags | kFlagVisible) : (flags & ~kFlagVisible);
  params(part)[3] = static_cast<float>(flags);
  ParamsChanged(part);
}

void VoxelBatchRenderer::SetPartFloat(int part, std::string_view name, float value) {
  if (!CheckPart(part, "SetPartFloat")) return;
  if (name != "_HitPointRate") {
    Log::Warning("[VoxelBatchRenderer.SetPartFloat] unknown per-part property " + std::string(name));
    return;
  }
  params(part)[0] = value;
  ParamsChanged(part);
}

void VoxelBatchRenderer::SetPartVector(int part, std::string_view name, Vector4 value) {
  if (!CheckPart(part, "SetPartVector")) return;
  if (name != "_VoxelUV") {
    Log::Warning("[VoxelBatchRenderer.SetPartVector] unknown per-part property " + std::string(name));
    return;
  }
  float* p = params(part);
  p[1] = value.x;
  p[2] = value.y;
  // z and w are ignored. Nothing here clears this flag again.
  p[3] = static_cast<float>(static_cast<int>(p[3]) | kFlagVoxelUV);
  ParamsChanged(part);
}

Matrix4x4 VoxelBatchRenderer::partTransform(int part) const {
  Matrix4x4 m;
  if (part < 0 || part >= partCount()) return m;
  const float* r = transforms_.data() + static_cast<std::size_t>(part) * kTransformFloats;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c) m(i, c) = r[i * 4 + c];
  return m;
}

bool VoxelBatchRenderer::partVisible(int part) const {
  return part >= 0 && part < partCount() && (partFlags(part) & kFlagVisible) != 0;
}

float VoxelBatchRenderer::partFloat(int part, std::string_view name) const {
  if (part < 0 || part >= partCount() || name != "_HitPointRate") return 0.0f;
  return params(part)[0];
}

Bounds VoxelBatchRenderer::bounds() const {
  const std::uint64_t worldVersion = transform().worldVersion();
  if (boundsTableVersion_ == tableVersion_ && boundsWorldVersion_ == worldVersion) return bounds_;
  boundsTableVersion_ = tableVersion_;
  boundsWorldVersion_ = worldVersion;
  // The parts' boxes in this object's space straight from the table rows, then one box
  // around them taken to the world.
  Vector3 lo, hi;
  bool any = false;
  for (int p = 0; p < partCount(); ++p) {
    if (!partVisible(p)) continue;
    const float* r = transforms_.data() + static_cast<std::size_t>(p) * kTransformFloats;
    const Bounds& b = partBounds_[static_cast<std::size_t>(p)];
    for (int k = 0; k < 3; ++k) {
      const float* m = r + k * 4;
      const float c = m[0] * b.center.x + m[1] * b.center.y + m[2] * b.center.z + m[3];
      // Absolute values give the half size of the box around the turned box: with row (0, -1, 0)
      // and extents (1, 2, 3), e is 2.
      const float e = std::fabs(m[0]) * b.extents.x + std::fabs(m[1]) * b.extents.y + std::fabs(m[2]) * b.extents.z;
      // The first visible part sets the limits outright, otherwise the initial values would count
      // as a point of the box.
      lo[k] = any ? std::min(lo[k], c - e) : c - e;
      hi[k] = any ? std::max(hi[k], c + e) : c + e;
    }
    any = true;
  }
  const Matrix4x4& w = transform().localToWorldMatrix();
  // With no visible part, the result is an empty box at the object's position.
  Bounds out(w.GetPosition(), Vector3::zero());
  if (any) {
    const Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    Vector3 we;
    for (int k = 0; k < 3; ++k) we[k] = std::fabs(w(k, 0)) * e.x + std::fabs(w(k, 1)) * e.y + std::fabs(w(k, 2)) * e.z;
    out = Bounds(w.MultiplyPoint3x4(c), we * 2.0f);
  }
  bounds_ = out;
  return out;
}

}  // namespace engine
