#pragma once

namespace MeshVoxelization {

// Which axis of a source model faces forward. PositiveZ is the glTF convention (Y up);
// PositiveY is for models authored Z up and facing +Y.
enum class VoxelSourceMeshForward { PositiveY = 0, PositiveZ = 1 };

}  // namespace MeshVoxelization
