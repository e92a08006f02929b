/*
 * Pins down the geometry generated for single cubes: vertices, normals, triangles and two sets of
 * texture coordinates, four vertices and six indices per requested face. The central question is
 * whether a face counts as surface or inner, which depends on the fill mode, the neighbour map and
 * the grid of cubes being built. The second coordinate set carries that answer in its y value, and
 * the tests read it from there. Helpers supply a cube with recognisable coordinates and a
 * neighbour map without neighbours, which individual tests then adjust.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "voxel/mesh/DestructibleVoxel.h"
#include "voxel/mesh/DestructibleVoxelGroup.h"
#include "voxel/mesh/VoxelMeshAttributes.h"

using namespace MeshVoxelization;
using engine::Vector2;
using engine::Vector3;

namespace {

// The order of this array matters: the lone cube test passes it as the face list and expects
// normals and corners in the same order.
constexpr std::array<VoxelFaceDirection, 6> ALL = ALL_VOXEL_FACE_DIRECTIONS;

// A cube mesh whose 24 texture coordinates tell their list position apart: entry i is (i, 0.5).
VoxelMeshData NumberedCubeMesh() {
  VoxelMeshData mesh;
  for (int i = 0; i < 24; ++i) mesh.Uv0.push_back({float(i), 0.5f});
  return mesh;
}

// The position is the grid coordinate times the size, so neighbouring cubes touch exactly. The
// voxel's own coordinate (0.25, 0.75) matches no entry of the numbered mesh, so a mix-up of the
// two sources would show.
DestructibleVoxel Cube(int x, int y, int z, float size = 1) {
  Voxel v;
  v.x = x; v.y = y; v.z = z;
  v.Uvs.push_back({0.25f, 0.75f});
  return DestructibleVoxel(v, NumberedCubeMesh(), Vector3{float(x), float(y), float(z)} * size, size);
}

// Each direction needs a key even when nothing lies there, because a requested direction absent
// from the map is rejected as invalid.
VoxelMeshAttributes::NeighborMap NoNeighbours() {
  VoxelMeshAttributes::NeighborMap map;
  for (VoxelFaceDirection d : ALL) map[d] = {};
  return map;
}

// Takes the face's place in the requested list, not its direction. The first corner has y = 3 on a
// surface face and 1 on an inner one, so 2 separates them.
bool IsSurfaceFace(const VoxelMeshAttributes& a, int face) { return a.Uvs2[face * 4].y >= 2; }

}  // namespace

TEST(VoxelMeshAttributes, LoneCubeHasSixSurfaceFacesInTableOrder) {
  DestructibleVoxel cube = Cube(0, 0, 0, 2);
  // Replaces the position derived from the grid, so the expected corners combine this position
  // with the offset passed to the call.
  cube.SetPosition({10, 0, 0});
  const std::vector<VoxelFaceDirection> faces(ALL.begin(), ALL.end());
  const auto a = VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::GlobalAndLocal, cube, NoNeighbours(), {},
                                                             faces, 0, {1, 2, 3});
  ASSERT_EQ(a.VertexCount(), 24);
  ASSERT_EQ(a.Triangles.size(), 36u);
  EXPECT_EQ(a.TrianglesCont(), 12);
  ASSERT_EQ(a.Uvs.size(), 24u);
  ASSERT_EQ(a.Uvs2.size(), 24u);
  const Vector3 normals[6] = {{0, 0, 1}, {0, 0, -1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(a.Normals[f * 4 + k], normals[f]) << "face " << f;
      // Surface faces take the cube mesh's coordinates by list position.
      EXPECT_EQ(a.Uvs[f * 4 + k], (Vector2{float(f * 4 + k), 0.5f}));
    }
    // Across a face x runs from 0 to 1 and y from 2 to 3. The added 2 marks a surface face; inner
    // faces use 0 to 1.
    EXPECT_EQ(a.Uvs2[f * 4 + 0], (Vector2{0, 3}));
    EXPECT_EQ(a.Uvs2[f * 4 + 1], (Vector2{1, 3}));
    EXPECT_EQ(a.Uvs2[f * 4 + 2], (Vector2{0, 2}));
    EXPECT_EQ(a.Uvs2[f * 4 + 3], (Vector2{1, 2}));
    // Two triangles share the diagonal between corners 1 and 2. Face 1, for example, gives 4, 5, 6
    // and 5, 7, 6. The index order decides the winding, so swapping entries would flip a triangle.
    const std::vector<int> expected = {f * 4, f * 4 + 1, f * 4 + 2, f * 4 + 1, f * 4 + 3, f * 4 + 2};
    EXPECT_EQ(std::vector<int>(a.Triangles.begin() + f * 6, a.Triangles.begin() + f * 6 + 6), expected);
  }
  // Centre (11, 2, 3), half size 1: the Front face's corners in table order.
  EXPECT_EQ(a.Vertices[0], (Vector3{12, 3, 4}));
  EXPECT_EQ(a.Vertices[1], (Vector3{10, 3, 4}));
  EXPECT_EQ(a.Vertices[2], (Vector3{12, 1, 4}));
  EXPECT_EQ(a.Vertices[3], (Vector3{10, 1, 4}));
  // Bottom face: (nx,ny,nz) (px,ny,nz) (nx,ny,pz) (px,ny,pz).
  EXPECT_EQ(a.Vertices[20], (Vector3{10, 1, 2}));
  EXPECT_EQ(a.Vertices[23], (Vector3{12, 1, 4}));
}

TEST(VoxelMeshAttributes, OffsetVertexIndexShiftsTriangles) {
  const DestructibleVoxel cube = Cube(0, 0, 0);
  const auto a = VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::OnlyGlobal, cube, NoNeighbours(), {},
                                                             {VoxelFaceDirection::Top, VoxelFaceDirection::Left}, 8, {});
  // Each index is the offset plus four times the face's place in the list plus the corner, so Top
  // starts at 8 and Left at 12. That lets several cubes be appended to one vertex list.
  EXPECT_EQ(a.Triangles, (std::vector<int>{8, 9, 10, 9, 11, 10, 12, 13, 14, 13, 15, 14}));
}

// Two cubes side by side (x = 0 and x = 1), built the way the baker builds a body.
struct PairCase {
  const char* name;
  // When true, the two touching faces are left out of the face lists, leaving 2 x 5 = 10 faces;
  // otherwise all 12 are generated.
  bool samePart;
  VoxelInnerFillMode mode;
  int surfaceFaces;
  int innerFaces;
};

class AdjacentCubes : public ::testing::TestWithParam<PairCase> {};

TEST_P(AdjacentCubes, SurfaceAndInnerFacesPerFillMode) {
  const PairCase c = GetParam();
  DestructibleVoxelGroup body;
  body.AddVoxel(Cube(0, 0, 0));
  body.AddVoxel(Cube(1, 0, 0));
  auto& cubes = body.Voxels();
  for (DestructibleVoxel& cube : cubes) {
    std::vector<VoxelFaceDirection> aperture;
    for (VoxelFaceDirection d : ALL) {
      // Cubes are told apart by address, which works because the loop takes references into the
      // group rather than copies.
      const bool facesOther = (&cube == &cubes[0] && d == VoxelFaceDirection::Right) ||
                              (&cube == &cubes[1] && d == VoxelFaceDirection::Left);
      if (!(facesOther && c.samePart)) aperture.push_back(d);
    }
    // Both cubes get their lists before any geometry is generated, because GlobalAndLocal treats a
    // neighbour without a list as not being built.
    cube.ApertureFaceDirections = aperture;
  }
  // Built once both cubes are in the group, since the grid points at the stored cubes.
  const auto grid = body.BuildVoxelGrids();
  int surface = 0, inner = 0;
  for (int i = 0; i < 2; ++i) {
    const DestructibleVoxel& cube = cubes[i];
    const DestructibleVoxel& other = cubes[1 - i];
    auto neighbours = NoNeighbours();
    const VoxelFaceDirection towards = i == 0 ? VoxelFaceDirection::Right : VoxelFaceDirection::Left;
    // The first pointer is the neighbour within the same part, the second the neighbour in the
    // whole body. Cubes in different parts therefore leave the first null.
    neighbours[towards] = {c.samePart ? &other : nullptr, &other};
    const auto a = VoxelMeshAttributes::GenerateFromDirections(c.mode, cube, neighbours, grid, *cube.ApertureFaceDirections, 0, {});
    for (std::size_t f = 0; f < cube.ApertureFaceDirections->size(); ++f) {
      if (IsSurfaceFace(a, int(f))) {
        ++surface;
      } else {
        ++inner;
        // Inner faces get zero coordinates here instead of the cube mesh's numbered ones, and
        // their second set keeps y between 1 and 0.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(a.Uvs[f * 4 + k], (Vector2{0, 0}));
        EXPECT_EQ(a.Uvs2[f * 4].y, 1);
        EXPECT_EQ(a.Uvs2[f * 4 + 3].y, 0);
      }
    }
  }
  EXPECT_EQ(surface, c.surfaceFaces);
  EXPECT_EQ(inner, c.innerFaces);
}

// The rows differ only where the cubes touch. Within one part those faces are never requested, so
// both modes give 10 surface faces. Across two parts OnlyGlobal makes the touching pair inner, 10
// + 2, while GlobalAndLocal makes them surface as well, 12 + 0.
INSTANTIATE_TEST_SUITE_P(
    VoxelMeshAttributes, AdjacentCubes,
    ::testing::Values(PairCase{"SamePartOnlyGlobal", true, VoxelInnerFillMode::OnlyGlobal, 10, 0},
                      PairCase{"SamePartGlobalAndLocal", true, VoxelInnerFillMode::GlobalAndLocal, 10, 0},
                      PairCase{"TwoPartsOnlyGlobal", false, VoxelInnerFillMode::OnlyGlobal, 10, 2},
                      PairCase{"TwoPartsGlobalAndLocal", false, VoxelInnerFillMode::GlobalAndLocal, 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoxelMeshAttributes, GlobalAndLocalTreatsCubesOutsideTheBuiltSetAsInner) {
  DestructibleVoxel cube = Cube(0, 0, 0);
  const DestructibleVoxel outsider = Cube(0, 1, 0);  // no aperture list: not being built
  // The grid contains the outsider, so the missing aperture list alone must make the face inner.
  // The second call passes an empty grid and has to reach the same answer.
  DestructibleVoxelGroup::Grid grid{{outsider.GridIndices(), &outsider}};
  auto neighbours = NoNeighbours();
  neighbours[VoxelFaceDirection::Top] = {nullptr, &outsider};
  const auto listed = VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::GlobalAndLocal, cube, neighbours, grid,
                                                                  {VoxelFaceDirection::Top}, 0, {});
  EXPECT_FALSE(IsSurfaceFace(listed, 0));
  const auto missingFromGrid = VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::GlobalAndLocal, cube, neighbours,
                                                                           {}, {VoxelFaceDirection::Top}, 0, {});
  EXPECT_FALSE(IsSurfaceFace(missingFromGrid, 0));
}

// A cube mesh without coordinates falls back to zeros, but one that has some must cover every
// surface face requested. Four entries serve one face; a second would read entries 4 to 7 and
// throws out_of_range instead of reading past the end.
TEST(VoxelMeshAttributes, TextureCoordinatesFallBackOrFail) {
  Voxel v;
  DestructibleVoxel bare(v, VoxelMeshData{}, {}, 1);
  const auto a = VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::OnlyGlobal, bare, NoNeighbours(), {},
                                                             {VoxelFaceDirection::Front}, 0, {});
  for (const Vector2& uv : a.Uvs) EXPECT_EQ(uv, (Vector2{0, 0}));

  VoxelMeshData four;
  four.Uv0.assign(4, {0.5f, 0.5f});
  DestructibleVoxel short_(v, four, {}, 1);
  EXPECT_NO_THROW(VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::OnlyGlobal, short_, NoNeighbours(), {},
                                                              {VoxelFaceDirection::Front}, 0, {}));
  EXPECT_THROW(VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::OnlyGlobal, short_, NoNeighbours(), {},
                                                           {VoxelFaceDirection::Front, VoxelFaceDirection::Back}, 0, {}),
               std::out_of_range);
}

TEST(VoxelMeshAttributes, RejectsMissingDirectionAndUnknownMode) {
  const DestructibleVoxel cube = Cube(0, 0, 0);
  // Front is present with no neighbour, which is valid; Top has no key at all, and that is what
  // triggers the error.
  VoxelMeshAttributes::NeighborMap onlyFront{{VoxelFaceDirection::Front, {}}};
  try {
    VoxelMeshAttributes::GenerateFromDirections(VoxelInnerFillMode::OnlyGlobal, cube, onlyFront, {},
                                                {VoxelFaceDirection::Front, VoxelFaceDirection::Top}, 0, {});
    FAIL() << "expected a throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "invalid direction");
  }
  try {
    // The value 7 matches no mode. The face has no neighbour, so this shows that the mode is
    // checked even when there is nothing to compare against.
    VoxelMeshAttributes::GenerateFromDirections(static_cast<VoxelInnerFillMode>(7), cube, NoNeighbours(), {},
                                                {VoxelFaceDirection::Front}, 0, {});
    FAIL() << "expected a throw";
  } catch (const std::invalid_argument& e) {
    // The texts are compared exactly, including the final full stop here, so rewording a message
    // breaks the test.
    EXPECT_STREQ(e.what(), "invalid fill mode.");
  }
}
