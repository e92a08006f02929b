/*
 * Exercises the small data types and helpers behind a voxel body: cubes and their grid, random
 * thinning, split sides, bone weight reduction, nearest vertex lookup and skeleton building. Each
 * test builds its input by hand and compares exact results, with tolerances only for trimming and
 * rotated positions. Much of what is pinned down concerns ties, empty input and ordering, where a
 * rewrite could easily change results unnoticed. The random generator and the log are global
 * state, so the tests touching them set the seed or restore the echo setting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "voxel/mesh/DestructibleVoxelGroup.h"
#include "voxel/mesh/MeshUtilities.h"
#include "voxel/mesh/SeparatedVoxelsBounds.h"
#include "voxel/mesh/SkinnedMeshBoneWeightReducer.h"
#include "voxel/mesh/VoxelBodyData.h"

using namespace MeshVoxelization;
using engine::Vector3;

namespace {

// Only the grid coordinates differ between these cubes. Mesh and position are left at their
// defaults, so the tests using them must not depend on where a cube lies in space.
DestructibleVoxel CubeAt(int x, int y, int z) {
  Voxel v;
  v.x = x; v.y = y; v.z = z;
  return DestructibleVoxel(v, {}, {}, 1);
}

}  // namespace

// A voxel without coordinates yields zeros instead of failing. With several, entry 0 fills x and
// y, while z and w stay 0.
TEST(DestructibleVoxel, VoxelUvIsTheFirstTextureCoordinate) {
  Voxel v;
  EXPECT_EQ(DestructibleVoxel(v, {}, {}, 1).VoxelUV(), (engine::Vector4{0, 0, 0, 0}));
  v.Uvs = {{0.25f, 0.5f}, {0.9f, 0.9f}};
  EXPECT_EQ(DestructibleVoxel(v, {}, {}, 1).VoxelUV(), (engine::Vector4{0.25f, 0.5f, 0, 0}));
}

TEST(DestructibleVoxelGroup, GridKeysCubesByCoordinatesAndRejectsDuplicates) {
  DestructibleVoxelGroup group;
  group.AddVoxel(CubeAt(0, 0, 0));
  group.AddVoxel(CubeAt(-3, 2, 7));
  const auto grid = group.BuildVoxelGrids();
  ASSERT_EQ(grid.size(), 2u);
  // The grid holds addresses of the group's own cubes, not copies, so it depends on the group
  // staying alive and unchanged.
  EXPECT_EQ(grid.at({-3, 2, 7}), &group.Voxels()[1]);
  group.AddVoxel(CubeAt(-3, 2, 7));
  // AddVoxel accepts the repeated coordinates; the duplicate is reported only when the grid is
  // built.
  EXPECT_THROW(group.BuildVoxelGrids(), std::invalid_argument);
}

TEST(DestructibleVoxelGroup, TrimKeepsAboutTheFillRate) {
  // A fixed seed makes the draws repeatable. The trims below share one random stream, so
  // reordering them may change which cubes survive.
  engine::Random::InitState(42);
  auto sized = [](int n) {
    DestructibleVoxelGroup g;
    for (int i = 0; i < n; ++i) g.AddVoxel(CubeAt(i, 0, 0));
    return g;
  };
  DestructibleVoxelGroup all = sized(200);
  all.TrimVoxelFillRate(1);
  EXPECT_EQ(all.Voxels().size(), 200u);
  DestructibleVoxelGroup half = sized(1000);
  half.TrimVoxelFillRate(0.5f);
  // The rate is approximate, not a quota: for 1000 cubes at 0.5, any count from 401 to 599 passes.
  EXPECT_GT(half.Voxels().size(), 400u);
  EXPECT_LT(half.Voxels().size(), 600u);
  DestructibleVoxelGroup none = sized(50);
  // A negative rate is accepted and empties the group.
  none.TrimVoxelFillRate(-1);
  EXPECT_TRUE(none.Voxels().empty());
}

TEST(SeparatedVoxelsBounds, ValidListHoldsNonEmptySidesPositiveFirst) {
  SeparatedVoxelsBounds sides;
  EXPECT_TRUE(sides.GetValidList().empty());
  const DestructibleVoxel a = CubeAt(1, 0, 0), b = CubeAt(-1, 0, 0);
  sides.NegativeVoxels.emplace(b.GridIndices(), &b);
  ASSERT_EQ(sides.GetValidList().size(), 1u);
  // The list points at the members themselves. With only the negative side filled, that side is
  // entry 0; once the positive side has a cube, it takes entry 0 and pushes the negative side
  // back.
  EXPECT_EQ(sides.GetValidList()[0], &sides.NegativeVoxels);
  sides.PositiveVoxels.emplace(a.GridIndices(), &a);
  ASSERT_EQ(sides.GetValidList().size(), 2u);
  EXPECT_EQ(sides.GetValidList()[0], &sides.PositiveVoxels);
}

TEST(SkinnedMeshBoneWeightReducer, KeepsTheFirstLargestWeight) {
  struct Case {
    BoneWeight in;
    int bone;
  };
  // The expected bone is the one in the slot with the largest weight. In the first row 0.6 sits in
  // slot 1, giving bone 5; in the third, slots 2 and 3 tie at 0.3 and the earlier one gives bone
  // 7.
  const Case cases[] = {
      {{{3, 5, 7, 9}, {0.1f, 0.6f, 0.2f, 0.1f}}, 5},
      {{{3, 5, 7, 9}, {0.4f, 0.4f, 0.2f, 0}}, 3},    // an equal later weight does not replace
      {{{3, 5, 7, 9}, {0.2f, 0.2f, 0.3f, 0.3f}}, 7},
      {{{3, 5, 7, 9}, {0, 0, 0, 1}}, 9},
      {{{4, 0, 0, 0}, {0, 0, 0, 0}}, 4},             // unweighted vertex stays on its first bone
  };
  SkinnedMeshData source;
  for (const Case& c : cases) {
    source.BoneWeights.push_back(c.in);
    source.Vertices.push_back({1, 2, 3});
  }
  source.Triangles = {0, 1, 2};
  // Ten poses cover the highest bone index used above, which is 9.
  source.BindPoses.resize(10);
  SkinnedMeshData target;
  std::vector<std::string> lines;
  engine::Log::SetEchoToStderr(false);
  // The handler captures the local list by reference, so it has to be unsubscribed before this
  // test ends.
  auto token = engine::Log::OnMessage().Subscribe([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
  SkinnedMeshBoneWeightReducer(source, target).GenerateSkinnedMesh();
  engine::Log::OnMessage().Unsubscribe(token);
  // Restored before the first ASSERT, whose early return would otherwise leave the echo off for
  // later tests.
  engine::Log::SetEchoToStderr(true);

  ASSERT_EQ(target.BoneWeights.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const int b = cases[i].bone;
    // The winning bone fills all four index slots, but only the first carries weight, so the total
    // remains 1.
    EXPECT_EQ(target.BoneWeights[i].BoneIndex, (std::array<int, 4>{b, b, b, b})) << "case " << i;
    EXPECT_EQ(target.BoneWeights[i].Weight, (std::array<float, 4>{1, 0, 0, 0}));
  }
  EXPECT_EQ(target.Vertices, source.Vertices);
  EXPECT_EQ(target.Triangles, source.Triangles);
  EXPECT_EQ(target.BindPoses.size(), 10u);
  EXPECT_EQ(source.BoneWeights[0].Weight[1], 0.6f);  // the source is left alone
  // Comparing the whole list also fails on any extra message. The 5 is the number of vertices, one
  // per case.
  EXPECT_EQ(lines, (std::vector<std::string>{"[SkinnedMeshBoneWeightReducer.GenerateSkinnedMesh] bone weight length: 5"}));
}

TEST(MeshUtilities, ClosestVertexWinsWithTheFirstOnATie) {
  SkinnedMeshData mesh;
  mesh.Vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 0, 0}};
  mesh.Normals = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  // Vertices 1 and 3 share a position at squared distance 0.01 + 0.04 = 0.05. Only their normals
  // differ, which shows which index won.
  auto a = MeshUtilities::GetClosestVertexAttributes(mesh, {1.9f, 0.2f, 0});
  EXPECT_EQ(a.Position, (Vector3{2, 0, 0}));
  EXPECT_EQ(a.Normal, (Vector3{1, 0, 0}));  // vertex 1, not its twin 3
  EXPECT_EQ(MeshUtilities::GetClosestVertexIndex(mesh.Vertices, {1, 1, 0}), 0);  // equidistant from all four
  EXPECT_EQ(MeshUtilities::GetClosestVertexIndex(mesh.Vertices, {0.1f, 1.5f, 0}), 2);

  SkinnedMeshData empty;
  // An empty mesh gives index -1, which callers must check before indexing. The attribute lookup
  // returns zeros instead, and a mesh without normals gives a zero normal.
  EXPECT_EQ(MeshUtilities::GetClosestVertexIndex(empty.Vertices, {}), -1);
  const auto none = MeshUtilities::GetClosestVertexAttributes(empty, {1, 1, 1});
  EXPECT_EQ(none.Position, Vector3{});
  SkinnedMeshData noNormals;
  noNormals.Vertices = {{5, 5, 5}};
  EXPECT_EQ(MeshUtilities::GetClosestVertexAttributes(noNormals, {}).Normal, Vector3{});
}

TEST(VoxelBodyData, BuildBoneWalksTheTreeParentFirstInChildOrder) {
  // 0 Hips -> (1 Spine -> 3 Head), (2 Leg)
  std::vector<SkeletonNode> nodes(4);
  nodes[0] = {"Hips", {1, 2}, {0, 1, 0}, {}, {1, 1, 1}};
  nodes[1] = {"Spine", {3}, {0, 0.5f, 0}, engine::Quaternion::Euler(0, 90, 0), {1, 1, 1}};
  nodes[2] = {"Leg", {}, {0.2f, -0.1f, 0}, {}, {1, 1, 1}};
  nodes[3] = {"Head", {}, {0, 0, 1}, {}, {1, 1, 1}};
  VoxelBodyData body;
  body.BuildBone(nodes, 0);
  ASSERT_EQ(body.Bones.size(), 4u);
  EXPECT_EQ(body.Bones[0].Name, "Hips");
  EXPECT_EQ(body.Bones[1].Name, "Spine");
  EXPECT_EQ(body.Bones[2].Name, "Head");
  EXPECT_EQ(body.Bones[3].Name, "Leg");
  // Bones are numbered in visiting order, so nodes 0, 1, 3, 2 become bones 0, 1, 2, 3. Child lists
  // are renumbered to match: Leg is node 2 but bone 3, turning {1, 2} into {1, 3}.
  EXPECT_EQ(body.Bones[0].Children, (std::vector<int>{1, 3}));
  EXPECT_EQ(body.Bones[2].Parent, 1);
  // Spine is turned 90 degrees about Y, so Head's +Z offset lands on +X.
  const Vector3 head = body.Bones[2].BindPosition;
  EXPECT_NEAR(head.x, 1, 1e-5f);
  EXPECT_NEAR(head.y, 1.5f, 1e-5f);
  EXPECT_NEAR(head.z, 0, 1e-5f);

  nodes[2].Children = {0};  // a cycle is not a tree
  // Leg now leads back to Hips, which was already visited; the walk must throw rather than recurse
  // forever.
  EXPECT_THROW(body.BuildBone(nodes, 0), std::invalid_argument);
}

TEST(VoxelBodyData, SplitterResolvesNamesAndAnchorsAreLookedUpByIndex) {
  VoxelBodyData body;
  body.BuildBone({{"Root", {1}, {}, {}, {1, 1, 1}}, {"Arm", {}, {}, {}, {1, 1, 1}}}, 0);
  body.PrepareSplitter({{"Arm", "Missing"}, {"Root"}});
  ASSERT_EQ(body.LimbCutGroups.size(), 2u);
  // An unknown name keeps its place in the group as -1, so code using these indices has to skip
  // negative ones.
  EXPECT_EQ(body.LimbCutGroups[0].ConsiderBones, (std::vector<int>{1, -1}));
  EXPECT_EQ(body.LimbCutGroups[1].ConsiderBones, (std::vector<int>{0}));

  // Each anchor's x equals its enum value, so reading back 2 proves the right entry was found.
  // LeftFoot lies outside the three values added and gives null.
  for (int t = 0; t < 3; ++t) body.WeaponAnchors.push_back({static_cast<WeaponAnchorTypes>(t), 1, {float(t), 0, 0}, {}});
  ASSERT_NE(body.GetWeaponAnchorInfo(WeaponAnchorTypes::RightHand), nullptr);
  EXPECT_EQ(body.GetWeaponAnchorInfo(WeaponAnchorTypes::RightHand)->LocalPosition.x, 2);
  EXPECT_EQ(body.GetWeaponAnchorInfo(WeaponAnchorTypes::LeftFoot), nullptr);
}
