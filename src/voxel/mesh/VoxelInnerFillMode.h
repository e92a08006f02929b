#pragma once

namespace MeshVoxelization {

// How the face generator decides whether a face between two cubes shows the model's surface:
// GlobalAndLocal paints faces between two parts of the body with the surface colour, OnlyGlobal
// paints every face that has any cube beyond it as an inner face.
enum class VoxelInnerFillMode { GlobalAndLocal = 0, OnlyGlobal = 1 };

}  // namespace MeshVoxelization
