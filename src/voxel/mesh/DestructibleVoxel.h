#pragma once
#include <optional>
#include <vector>

#include "engine/math/Vector.h"
#include "voxel/mesh/Voxel.h"
#include "voxel/mesh/VoxelFaceDirection.h"
#include "voxel/mesh/VoxelMeshData.h"

namespace MeshVoxelization {

// One cube of a body while the body is being prepared: the voxeliser's record, the cube mesh with
// four texture coordinates per face, where the cube sits and how big it is. The cube's physics
// and renderer live on the scene side; this is the data they are made from.
class DestructibleVoxel {
 public:
  DestructibleVoxel() = default;
  DestructibleVoxel(Voxel voxel, VoxelMeshData voxelMesh, engine::Vector3 position, float boxSize);

  void Prepare(Voxel voxel, VoxelMeshData voxelMesh);

  const Voxel& GetVoxel() const { return _voxel; }
  VoxelCoord GridIndices() const { return _voxel.Coord(); }
  const VoxelMeshData& VoxelMesh() const { return _voxelMesh; }

  // Centre of the cube in the body's frame, edge length of its box and the x scale of the cube.
  engine::Vector3 Position() const { return _position; }
  void SetPosition(engine::Vector3 position) { _position = position; }
  float BoxSize() const { return _boxSize; }
  void SetBoxSize(float size) { _boxSize = size; }
  float ScaleX() const { return _scaleX; }
  void SetScaleX(float scale) { _scaleX = scale; }

  // The value the cube's renderer gets as "_VoxelUV": the record's first texture coordinate.
  engine::Vector4 VoxelUV() const;

  // Faces that get geometry when the cube's part is built; absent for cubes outside the set
  // being built.
  std::optional<std::vector<VoxelFaceDirection>> ApertureFaceDirections;

 private:
  Voxel _voxel;
  VoxelMeshData _voxelMesh;
  engine::Vector3 _position;
  float _boxSize = 1;
  float _scaleX = 1;
};

}  // namespace MeshVoxelization
