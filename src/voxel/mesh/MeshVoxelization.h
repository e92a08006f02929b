#pragma once

namespace MeshVoxelization {

// Prepared bodies live in this resource folder: "DestructibleVoxelMeshes/<name>".
struct MeshVoxelization {
  static constexpr const char* DIR_NAME = "DestructibleVoxelMeshes";
};

}  // namespace MeshVoxelization
