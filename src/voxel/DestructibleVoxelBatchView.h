#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class VoxelBatchRenderer;
}

namespace MeshVoxelization {

class DestructibleVoxelParts;

// Keeps a body's batch in step with its parts: late in every frame each visible part's slot gets
// the part's current pose relative to the batch, wherever the part is now (on its bone, loose as
// debris, or riding on another fighter). Hidden parts are skipped.
class DestructibleVoxelBatchView : public engine::Component {
 public:
  engine::Ref<engine::VoxelBatchRenderer> _batchRenderer;
  // Parts in slot order: slot i of the batch draws _parts[i].
  std::vector<engine::Ref<DestructibleVoxelParts>> _parts;

  void LateUpdate() override;

 private:
  std::vector<std::uint64_t> _drawnVersions;
  std::uint64_t _drawnRootVersion = 0;
};

}  // namespace MeshVoxelization
