#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "voxel/mesh/VoxelBodyData.h"

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace MeshVoxelization {

// The baked bodies a scene has loaded, each read once: its data and one renderer mesh per part.
// Every copy of a body shares them.
class VoxelBodyLibrary : public engine::SceneSystem {
 public:
  struct Entry {
    VoxelBodyData Body;
    std::vector<std::shared_ptr<engine::Mesh>> PartMeshes;
    std::shared_ptr<const engine::Texture> Texture;  // the baked colours; null when there is none
  };

  explicit VoxelBodyLibrary(engine::Scene& scene) : SceneSystem(scene) {}

  // Loads "DestructibleVoxelMeshes/<name>" below the scene's content root; nullptr after an
  // error line naming the file and the problem.
  std::shared_ptr<const Entry> Load(const std::string& name);
  // Adds a body that did not come from a file (tools and tests).
  std::shared_ptr<const Entry> Add(const std::string& name, VoxelBodyData body,
                                   std::shared_ptr<const engine::Texture> texture = nullptr);

 private:
  std::unordered_map<std::string, std::shared_ptr<const Entry>> _entries;
};

}  // namespace MeshVoxelization
