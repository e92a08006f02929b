#pragma once
#include <string>

#include "SourceModel.h"
#include "voxel/mesh/VoxelSourceMeshForward.h"

namespace VoxelBake {

// Reads a glTF 2.0 model (.gltf or .glb) and turns it into the engine's frame. Throws BakeError
// naming the file and what is missing or unsupported.
class GltfSourceReader {
 public:
  static SourceModel Read(const std::string& path, MeshVoxelization::VoxelSourceMeshForward forward, bool requireSkin);
};

}  // namespace VoxelBake
