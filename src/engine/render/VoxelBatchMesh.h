#pragma once
// The geometry a voxel batch is drawn with (internal to the renderer, no GL): the batch's faces,
// neighbouring faces of one part that look alike merged into rectangles.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class VoxelBatchHiddenFaces;
class VoxelBatchRenderer;

// Floats per vertex of a voxel batch on the GPU: position, normal, uv, uv2, colour, part.
constexpr int kVoxelVertexFloats = 15;

// A voxel body's faces are the squares of its voxels, each with the rim the voxel shader draws
// from its uv2 (x 0..1 across the square, y k..k+1 with k 2 on the outer surface and 0 inside).
// Squares of one part side by side on one plane with the same normal, colour and neighbour
// (VoxelBatchHiddenFaces' contact: shown and left out together) become one rectangle whose
// uv2 runs over as many whole units as it has squares, so the shader draws the same rims:
// the same pixels from a fraction of the triangles. Any other face is kept as it is.
class VoxelBatchMesh {
 public:
  // One face as drawn: a rectangle of merged squares, or a face of the geometry as it was. Its
  // triangles are the indices [firstIndex, firstIndex + indexCount) of each index list.
  struct Face {
    std::uint32_t firstIndex = 0, indexCount = 0;
    int part = 0;
    int contact = -1;
  };

  void Build(const VoxelBatchRenderer& batch, const VoxelBatchHiddenFaces& hidden);

  const std::vector<float>& vertices() const { return vertices_; }  // kVoxelVertexFloats each
  std::size_t vertexCount() const { return vertices_.size() / kVoxelVertexFloats; }
  const std::vector<Face>& faces() const { return faces_; }
  // The faces' triangles, three indices each, in the order of `faces`: every vertex its own
  // (plain); corners shared between faces that differ only in their normal, which the pixel
  // stage rebuilds (welded: empty when that shares nothing); corners shared by position (shadow).
  const std::vector<std::uint32_t>& plain() const { return plain_; }
  const std::vector<std::uint32_t>& welded() const { return welded_; }
  const std::vector<std::uint32_t>& shadow() const { return shadow_; }
  // The welded list shares corners across different mesh uvs (of parts coloured by their
  // per-part uv), which a gauge cutting by the mesh uv would notice.
  bool weldIgnoresUv() const { return weldIgnoresUv_; }
  // Each part's faces and each contact's faces, as indices into `faces`.
  const std::vector<std::uint32_t>& partFaces(int part) const { return partFaces_[static_cast<std::size_t>(part)]; }
  const std::vector<std::uint32_t>& contactFaces(int contact) const {
    return contactFaces_[static_cast<std::size_t>(contact)];
  }
  // Faces of the geometry before merging.
  int sourceFaces() const { return sourceFaces_; }

 private:
  std::vector<float> vertices_;
  std::vector<Face> faces_;
  std::vector<std::uint32_t> plain_, welded_, shadow_;
  bool weldIgnoresUv_ = false;
  std::vector<std::vector<std::uint32_t>> partFaces_, contactFaces_;
  int sourceFaces_ = 0;
};

}  // namespace engine
