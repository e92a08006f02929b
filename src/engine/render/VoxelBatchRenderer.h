#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

// Many small static meshes of one body in a single buffer, drawn in one call (plus one for the
// shadow). Each part has its own transform relative to this object, a visibility flag and its
// own "_HitPointRate" and "_VoxelUV", kept in two tables that go to the GPU once per frame,
// only the parts that changed. Hidden parts cost nothing to draw, and neither do faces that lie
// against a neighbouring part while that part is drawn where it was added.
class VoxelBatchRenderer : public Renderer {
 public:
  // Per part: a 3x4 transform (three rows of four) in one table, and (hit point rate, voxel u,
  // voxel v, flags) in the other.
  static constexpr int kTransformFloats = 12;
  static constexpr int kParamFloats = 4;
  static constexpr int kFlagVisible = 1;
  static constexpr int kFlagVoxelUV = 2;

  // Copies the mesh into the batch; returns the new part's index.
  int AddPart(const Mesh& mesh, const Matrix4x4& initialTransform);
  int partCount() const { return static_cast<int>(params_.size() / kParamFloats); }

  void SetPartTransform(int part, const Matrix4x4& transform);
  void SetPartVisible(int part, bool visible);
  // "_HitPointRate" is the per-part float.
  void SetPartFloat(int part, std::string_view name, float value);
  // "_VoxelUV" is the per-part vector (xy used).
  void SetPartVector(int part, std::string_view name, Vector4 value);

  Matrix4x4 partTransform(int part) const;
  // The transform the part was added with.
  const Matrix4x4& partAddedTransform(int part) const { return addedTransforms_[static_cast<std::size_t>(part)]; }
  bool partVisible(int part) const;
  float partFloat(int part, std::string_view name) const;
  int partFlags(int part) const { return static_cast<int>(params_[static_cast<std::size_t>(part) * kParamFloats + 3]); }

  // What the renderer uploads.
  const Mesh& geometry() const { return geometry_; }
  const std::vector<float>& partIds() const { return partIds_; }
  const std::vector<float>& transforms() const { return transforms_; }
  const std::vector<float>& params() const { return params_; }
  // Counts every change to either table; per part, its value at the part's last change of
  // transform, and of parameters (so that a reader can send only what changed since it looked).
  std::uint64_t tableVersion() const { return tableVersion_; }
  const std::vector<std::uint64_t>& transformVersions() const { return transformVersions_; }
  const std::vector<std::uint64_t>& paramVersions() const { return paramVersions_; }
  // World bounds of the visible parts (worked out again only after a part or the object moved).
  Bounds bounds() const;

 private:
  bool CheckPart(int part, const char* what) const;
  float* params(int part) { return params_.data() + static_cast<std::size_t>(part) * kParamFloats; }
  const float* params(int part) const { return params_.data() + static_cast<std::size_t>(part) * kParamFloats; }
  void ParamsChanged(int part) { paramVersions_[static_cast<std::size_t>(part)] = ++tableVersion_; }

  Mesh geometry_;
  std::vector<float> partIds_;
  std::vector<float> transforms_, params_;
  std::vector<std::uint64_t> transformVersions_, paramVersions_;
  std::vector<Bounds> partBounds_;  // each part's mesh bounds in its own space
  std::vector<Matrix4x4> addedTransforms_;
  std::uint64_t tableVersion_ = 1;
  mutable Bounds bounds_;
  mutable std::uint64_t boundsTableVersion_ = 0, boundsWorldVersion_ = 0;
};

}  // namespace engine
