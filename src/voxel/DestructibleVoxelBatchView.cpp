/*
 * Copies part poses into batch slots late in the frame, writing only those that need it. World
 * versions of the root and the parts are remembered between frames and decide which matrices are
 * recomputed.
 */
#include "voxel/DestructibleVoxelBatchView.h"

#include "engine/render/VoxelBatchRenderer.h"
#include "voxel/DestructibleVoxelParts.h"

namespace MeshVoxelization {

using namespace engine;

void DestructibleVoxelBatchView::LateUpdate() {
  VoxelBatchRenderer* batch = _batchRenderer.Get();
  if (!batch) return;
  const std::uint64_t rootVersion = transform().worldVersion();
  // Slot poses are relative to this transform, so a root move outdates them even when the parts
  // stood still.
  const bool rootMoved = rootVersion != _drawnRootVersion;
  _drawnRootVersion = rootVersion;
  _drawnVersions.resize(_parts.size(), 0);
  const Matrix4x4 toBatch = transform().worldToLocalMatrix();
  // Bounded by both sides: 20 parts and a 16-slot batch update slots 0 to 15.
  const int slots = std::min(static_cast<int>(_parts.size()), batch->partCount());
  for (int i = 0; i < slots; ++i) {
    DestructibleVoxelParts* part = _parts[static_cast<std::size_t>(i)].Get();
    if (!part) {
      // A part destroyed with its level leaves nothing to draw.
      if (batch->partVisible(i)) batch->SetPartVisible(i, false);
      continue;
    }
    if (!part->IsVisible()) continue;
    const Transform& t = part->transform();
    const std::uint64_t version = t.worldVersion();
    if (!rootMoved && version == _drawnVersions[static_cast<std::size_t>(i)]) continue;
    _drawnVersions[static_cast<std::size_t>(i)] = version;
    // Read right to left: part space to world, then world to this object's space.
    batch->SetPartTransform(i, toBatch * t.localToWorldMatrix());
  }
}

}  // namespace MeshVoxelization
