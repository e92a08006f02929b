/*
 * Cuts a voxel list into parts by bucketing voxels by bone and grid cell, then flood filling each
 * bucket into face-connected pieces. Undersized pieces are merged into a touching neighbour, which
 * leaves emptied drafts behind, so a last pass renumbers the survivors. Parts and PartOfVoxel must
 * agree throughout, since the merge finds its neighbours through both.
 */
#include "PartGrouping.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>

namespace VoxelBake {
namespace {

using engine::Vector3Int;
using MeshVoxelization::Voxel;
using MeshVoxelization::VoxelCoord;
using MeshVoxelization::VoxelCoordHash;

// Rounds towards minus infinity; plain int division rounds towards zero and would join the cells
// on either side of 0. With b = 8, -1 gives -((1 + 7) / 8) = -1 and -9 gives -(16 / 8) = -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

constexpr std::array<Vector3Int, 6> FACE_STEPS = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};

}  // namespace

PartGrouping PartGrouping::Group(const std::vector<Voxel>& voxels, const std::vector<int>& boneOfVoxel, int partSize,
                                 const std::function<int(int bone)>& sliceAxis) {
  std::unordered_map<VoxelCoord, int, VoxelCoordHash> indexOf;
  for (std::size_t i = 0; i < voxels.size(); ++i) indexOf.emplace(voxels[i].Coord(), static_cast<int>(i));
  auto cellOf = [&](const Voxel& v) {
    return Vector3Int{FloorDiv(v.x, partSize), FloorDiv(v.y, partSize), FloorDiv(v.z, partSize)};
  };
  // Ordered by bone, then cell (y, x, z), so that parts come out in a stable, readable order.
  std::map<std::array<int, 4>, std::vector<int>> cells;
  for (std::size_t i = 0; i < voxels.size(); ++i) {
    const Vector3Int c = cellOf(voxels[i]);
    cells[{boneOfVoxel[i], c.y, c.x, c.z}].push_back(static_cast<int>(i));
  }

  PartGrouping g;
  g.PartOfVoxel.assign(voxels.size(), -1);
  for (const auto& [key, members] : cells) {
    for (int seed : members) {
      if (g.PartOfVoxel[seed] >= 0) continue;
      PartDraft part;
      part.Bone = key[0];
      part.Cell = {key[2], key[1], key[3]};
      const int id = static_cast<int>(g.Parts.size());
      std::vector<int> stack{seed};
      g.PartOfVoxel[seed] = id;
      while (!stack.empty()) {
        const int v = stack.back();
        stack.pop_back();
        part.Voxels.push_back(v);
        for (const Vector3Int& step : FACE_STEPS) {
          auto it = indexOf.find(voxels[v].Coord() + step);
          if (it == indexOf.end()) continue;
          const int n = it->second;
          if (g.PartOfVoxel[n] >= 0 || boneOfVoxel[n] != part.Bone || !(cellOf(voxels[n]) == part.Cell)) continue;
          // Claimed when pushed, not when popped, so no voxel is stacked or listed twice.
          g.PartOfVoxel[n] = id;
          stack.push_back(n);
        }
      }
      std::sort(part.Voxels.begin(), part.Voxels.end());
      g.Parts.push_back(std::move(part));
    }
  }

  // partSize 4 gives 64 / 2 = 32, so pieces of 31 or fewer try to merge; partSize 1 gives max(1,
  // 0) = 1 and none do.
  const std::size_t minVoxels = static_cast<std::size_t>(std::max(1, partSize * partSize * partSize / 2));
  for (std::size_t p = 0; p < g.Parts.size(); ++p) {
    PartDraft& small = g.Parts[p];
    // Sizes are read live, so a piece that grew in an earlier merge may now be large enough to
    // stay.
    if (small.Voxels.empty() || small.Voxels.size() >= minVoxels) continue;
    int target = -1;
    for (int v : small.Voxels) {
      for (const Vector3Int& step : FACE_STEPS) {
        auto it = indexOf.find(voxels[v].Coord() + step);
        if (it == indexOf.end()) continue;
        const int q = g.PartOfVoxel[it->second];
        if (q == static_cast<int>(p) || g.Parts[q].Bone != small.Bone) continue;
        const int axis = sliceAxis(small.Bone);
        if (axis >= 0 && PartGrouping::CellAlong(g.Parts[q].Cell, axis) != PartGrouping::CellAlong(small.Cell, axis)) continue;
        // A tie goes to the lower part index, so the order in which neighbours are met does not
        // matter.
        if (target < 0 || g.Parts[q].Voxels.size() < g.Parts[target].Voxels.size() ||
            (g.Parts[q].Voxels.size() == g.Parts[target].Voxels.size() && q < target)) {
          target = q;
        }
      }
    }
    if (target < 0) continue;
    PartDraft& into = g.Parts[target];
    // Repointed before the next piece is looked at, so q never names an emptied part. The target
    // keeps its own Cell even though its voxels may now reach outside it.
    for (int v : small.Voxels) g.PartOfVoxel[v] = target;
    into.Voxels.insert(into.Voxels.end(), small.Voxels.begin(), small.Voxels.end());
    std::sort(into.Voxels.begin(), into.Voxels.end());
    small.Voxels.clear();
  }

  PartGrouping packed;
  packed.PartOfVoxel.assign(voxels.size(), -1);
  for (PartDraft& part : g.Parts) {
    if (part.Voxels.empty()) continue;
    for (int v : part.Voxels) packed.PartOfVoxel[v] = static_cast<int>(packed.Parts.size());
    packed.Parts.push_back(std::move(part));
  }
  return packed;
}

}  // namespace VoxelBake
