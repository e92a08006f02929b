#pragma once
// The index lists a voxel batch is drawn with now (internal to the renderer, no GL).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class VoxelBatchHiddenFaces;
class VoxelBatchMesh;

// The main pass's and the shadow pass's lists of the faces drawn now, laid out alike, kept so
// that a change of what is drawn touches little of them and the GPU copies need only that much
// again: a face that comes into view goes to the end; a face left out takes the last face of
// the lists in its place when that one is as long, or else becomes a hole (triangles of no
// area, which draw nothing). The lists start over, packed, when holes take more than an eighth
// of them or the room at the end runs out.
class VoxelBatchDrawnLists {
 public:
  static constexpr int kMain = 0, kShadow = 1;
  struct Range {
    std::size_t first = 0, count = 0;  // indices
  };

  // Starts over with the faces drawn now; the main list shares corners (VoxelBatchMesh::welded)
  // when `welded`.
  void Rebuild(const VoxelBatchMesh& mesh, const VoxelBatchHiddenFaces& hidden, bool welded);
  // After VoxelBatchHiddenFaces::Update found a change: the faces of the parts and contacts it
  // names are left out or added.
  void Apply(const VoxelBatchMesh& mesh, const VoxelBatchHiddenFaces& hidden);

  bool welded() const { return welded_; }
  // 16-bit indices when the mesh has few enough vertices.
  bool shortIndices() const { return short_; }
  std::size_t bytesPerIndex() const { return short_ ? 2 : 4; }
  const void* data(int list) const;
  // Indices in use, holes included, and the room the GPU lists are made with.
  std::size_t count() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  // Counts the changes; the last one either started over or wrote `changed` only.
  std::uint64_t version() const { return version_; }
  bool rebuilt() const { return rebuilt_; }
  const std::vector<Range>& changed() const { return changed_; }
  // Distinct vertices the main list uses.
  int vertices() const { return vertices_; }

 private:
  std::uint32_t Get(int list, std::size_t i) const;
  void Set(int list, std::size_t i, std::uint32_t value);
  const std::uint32_t* Source(const VoxelBatchMesh& mesh, int list) const;
  void Append(const VoxelBatchMesh& mesh, std::uint32_t face);
  void Remove(const VoxelBatchMesh& mesh, std::uint32_t face);
  void Count(const VoxelBatchMesh& mesh, std::uint32_t face, int delta);

  std::vector<std::uint16_t> shortLists_[2];
  std::vector<std::uint32_t> longLists_[2];
  std::vector<std::int64_t> slot_;  // per face of the mesh: where its indices start, -1 not in the lists
  // Per position of the lists where a face or hole starts: the face, or -1 - its length for a
  // hole; per position where one ends: where it starts.
  std::vector<std::int64_t> item_, start_;
  std::vector<std::uint32_t> refs_;  // per vertex: faces of the main list using it
  std::vector<std::uint64_t> seen_;  // per face: the change that last looked at it
  std::vector<Range> changed_;
  std::size_t count_ = 0, capacity_ = 0, holes_ = 0;
  std::uint64_t version_ = 0;
  int vertices_ = 0;
  bool short_ = true, welded_ = false, rebuilt_ = true;
};

}  // namespace engine
