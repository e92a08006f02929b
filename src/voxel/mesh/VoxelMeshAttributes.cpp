/*
 * Turns a list of cube faces into vertices, normals, two sets of texture coordinates and triangle
 * indices. GenerateFromDirections works out the cube's six planes, has AppendFace add four corners
 * per face, then walks the same list again and asks ShowsSurface how each face is painted. Both
 * passes keep list order, so entry n of every vertex list describes the same corner. AppendTo then
 * copies the result onto the end of a mesh.
 */
#include "voxel/mesh/VoxelMeshAttributes.h"

#include <stdexcept>

#include "engine/core/Format.h"
#include "voxel/mesh/DestructibleVoxel.h"

namespace MeshVoxelization {
namespace {

using engine::Vector2;
using engine::Vector3;

// Positions of the cube's six sides: n is the low and p the high end of an axis.
struct CubePlanes {
  float nx, px, ny, py, nz, pz;
};

// Corners 0 and 1 form one edge, 2 and 3 the opposite one. In each case (corner 1 - corner 0) x
// (corner 2 - corner 0) points along the normal; a new corner order must keep that or the face
// turns inside out.
void AppendFace(VoxelMeshAttributes& out, const CubePlanes& p, VoxelFaceDirection direction, int v) {
  Vector3 corners[4];
  Vector3 normal;
  switch (direction) {
    case VoxelFaceDirection::Front:
      corners[0] = {p.px, p.py, p.pz}; corners[1] = {p.nx, p.py, p.pz};
      corners[2] = {p.px, p.ny, p.pz}; corners[3] = {p.nx, p.ny, p.pz};
      normal = {0, 0, 1};
      break;
    case VoxelFaceDirection::Back:
      corners[0] = {p.nx, p.py, p.nz}; corners[1] = {p.px, p.py, p.nz};
      corners[2] = {p.nx, p.ny, p.nz}; corners[3] = {p.px, p.ny, p.nz};
      normal = {0, 0, -1};
      break;
    case VoxelFaceDirection::Left:
      corners[0] = {p.nx, p.py, p.pz}; corners[1] = {p.nx, p.py, p.nz};
      corners[2] = {p.nx, p.ny, p.pz}; corners[3] = {p.nx, p.ny, p.nz};
      normal = {-1, 0, 0};
      break;
    case VoxelFaceDirection::Right:
      corners[0] = {p.px, p.py, p.nz}; corners[1] = {p.px, p.py, p.pz};
      corners[2] = {p.px, p.ny, p.nz}; corners[3] = {p.px, p.ny, p.pz};
      normal = {1, 0, 0};
      break;
    case VoxelFaceDirection::Top:
      corners[0] = {p.nx, p.py, p.pz}; corners[1] = {p.px, p.py, p.pz};
      corners[2] = {p.nx, p.py, p.nz}; corners[3] = {p.px, p.py, p.nz};
      normal = {0, 1, 0};
      break;
    case VoxelFaceDirection::Bottom:
      corners[0] = {p.nx, p.ny, p.nz}; corners[1] = {p.px, p.ny, p.nz};
      corners[2] = {p.nx, p.ny, p.pz}; corners[3] = {p.px, p.ny, p.pz};
      normal = {0, -1, 0};
      break;
  }
  // Faces share no vertices, because each corner carries the normal of its own face.
  for (const Vector3& c : corners) {
    out.Vertices.push_back(c);
    out.Normals.push_back(normal);
  }
  // With v = 8 the two triangles are 8, 9, 10 and 9, 11, 10, both wound the same way.
  for (int i : {v, v + 1, v + 2, v + 1, v + 3, v + 2}) out.Triangles.push_back(i);
}

bool ShowsSurface(VoxelInnerFillMode mode, const NeighborDestructibleVoxels& neighbor,
                  const DestructibleVoxelGroup::Grid& allVoxelsDict) {
  switch (mode) {
    case VoxelInnerFillMode::OnlyGlobal:
      return neighbor.GlobalNeighbor == nullptr;
    case VoxelInnerFillMode::GlobalAndLocal: {
      if (neighbor.GlobalNeighbor == nullptr) return true;
      // The neighbour counts only if the dictionary holds a cube at its coordinates whose aperture
      // directions are set; otherwise the face is an inner one.
      auto found = allVoxelsDict.find(neighbor.GlobalNeighbor->GridIndices());
      if (found != allVoxelsDict.end() && found->second->ApertureFaceDirections.has_value()) {
        // A face between two parts of the body shows the surface.
        return neighbor.LocalNeighbor == nullptr;
      }
      return false;
    }
  }
  // Reached only when the mode holds a value outside the enum.
  throw std::invalid_argument("invalid fill mode.");
}

}  // namespace

VoxelMeshAttributes VoxelMeshAttributes::GenerateFromDirections(
    VoxelInnerFillMode voxelInnerFillMode, const DestructibleVoxel& destructibleVoxel,
    const NeighborMap& neighborVoxels, const DestructibleVoxelGroup::Grid& allVoxelsDict,
    const std::vector<VoxelFaceDirection>& apertureDirections, int offsetVertexIndex, Vector3 positionOffset) {
  // Half the edge length: a box size of 0.5 at scale 2 gives 0.5, so the planes lie 0.5 either
  // side of the centre.
  const float h = destructibleVoxel.BoxSize() * 0.5f * destructibleVoxel.ScaleX();
  const Vector3 c = destructibleVoxel.Position() + positionOffset;
  const CubePlanes planes{c.x - h, c.x + h, c.y - h, c.y + h, c.z - h, c.z + h};

  VoxelMeshAttributes out;
  const std::size_t faces = apertureDirections.size();
  out.Vertices.reserve(faces * 4);
  out.Normals.reserve(faces * 4);
  out.Uvs.reserve(faces * 4);
  out.Uvs2.reserve(faces * 4);
  out.Triangles.reserve(faces * 6);

  int v = offsetVertexIndex;
  for (VoxelFaceDirection direction : apertureDirections) {
    AppendFace(out, planes, direction, v);
    v += 4;
  }

  const std::vector<Vector2>& cubeUvs = destructibleVoxel.VoxelMesh().Uv0;
  for (std::size_t k = 0; k < faces; ++k) {
    auto neighbor = neighborVoxels.find(apertureDirections[k]);
    if (neighbor == neighborVoxels.end()) throw std::invalid_argument("invalid direction");
    const bool surface = ShowsSurface(voxelInnerFillMode, neighbor->second, allVoxelsDict);
    // Inner faces, and surface faces of a cube mesh without coordinates, get zeros so that Uvs
    // still has one entry per vertex.
    if (surface && !cubeUvs.empty()) {
      // The cube mesh's coordinates are taken by list position, four per face.
      if (4 * k + 3 >= cubeUvs.size()) {
        throw std::out_of_range(engine::Str("cube mesh has ", static_cast<unsigned long>(cubeUvs.size()),
                                            " texture coordinates, face ", static_cast<unsigned long>(k),
                                            " needs ", static_cast<unsigned long>(4 * k + 4)));
      }
      // Face k = 2 takes entries 8 to 11.
      for (std::size_t i = 0; i < 4; ++i) out.Uvs.push_back(cubeUvs[4 * k + i]);
    } else {
      for (int i = 0; i < 4; ++i) out.Uvs.push_back({0, 0});
    }
    // The order matches AppendFace: corners 0 and 1 get the higher v, 2 and 3 the lower, so a
    // surface face runs from 3 down to 2.
    const float m = surface ? 2.0f : 0.0f;
    out.Uvs2.push_back({0, m + 1});
    out.Uvs2.push_back({1, m + 1});
    out.Uvs2.push_back({0, m});
    out.Uvs2.push_back({1, m});
  }
  return out;
}

void VoxelMeshAttributes::AppendTo(VoxelMeshData& mesh) const {
  mesh.Positions.insert(mesh.Positions.end(), Vertices.begin(), Vertices.end());
  mesh.Normals.insert(mesh.Normals.end(), Normals.begin(), Normals.end());
  mesh.Uv0.insert(mesh.Uv0.end(), Uvs.begin(), Uvs.end());
  mesh.Uv1.insert(mesh.Uv1.end(), Uvs2.begin(), Uvs2.end());
  // Indices are copied without shifting: for a mesh that already has 8 vertices, this geometry
  // must have been generated with offsetVertexIndex 8.
  for (int index : Triangles) mesh.Indices.push_back(static_cast<std::uint32_t>(index));
}

}  // namespace MeshVoxelization
