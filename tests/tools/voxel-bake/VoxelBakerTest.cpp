/*
 * Exercises the voxel baking pipeline from triangle surface to finished body files, first stage by
 * stage and then as a whole. Boxes built in memory go straight to the voxelizer or the body baker,
 * where voxel counts and neighbour lists can be worked out by hand. The committed fighter is
 * loaded once and shared read-only by the structural tests, which treat its parts as a graph of
 * touching neighbours. The job tests write real files into temporary folders, some from
 * deliberately damaged copies of a stock model, and compare bytes or error text. The last test
 * runs the command-line program itself and checks exit codes and output.
 */
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

#include "BakeError.h"
#include "GltfModelWriter.h"
#include "GltfSourceReader.h"
#include "HumanoidModel.h"
#include "PropModels.h"
#include "SurfaceVoxelizer.h"
#include "TempFolder.h"
#include "VoxelBakeJob.h"
#include "VoxelBodyBaker.h"
#include "voxel/mesh/VoxelBodyFile.h"

using namespace MeshVoxelization;
using namespace VoxelBake;
using engine::Vector2;
using engine::Vector3;
namespace fs = std::filesystem;

namespace {

// The build has to define this macro as a path. The tests read stock models and committed bodies
// through it and write their own output into temporary folders.
const fs::path CONTENT = CRUMBLE_CONTENT_DIR;

// Opens in binary mode so that no newline translation can hide or invent a difference. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Closed axis-aligned box as a static source model; every face gets its own texture coordinate.
SourceModel BoxModel(Vector3 lo, Vector3 hi) {
  SourceModel m;
  m.Path = "box";
  // Corners 0 to 3 run round the low-z side and 4 to 7 repeat the same ring at high z, so corner k
  // + 4 lies straight across from corner k.
  const Vector3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                        {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  // The face order is low z, high z, low x, high x, high y, low y. Tests recognise a face by the u
  // value its index produces, so reordering these rows changes what they expect.
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (int f = 0; f < 6; ++f) {
    // Faces do not share corners, because a shared vertex could carry only one texture coordinate.
    // The box therefore has 24 vertices and 12 triangles, and base is where the current face's
    // four vertices start.
    const int base = static_cast<int>(m.Mesh.Vertices.size());
    for (int k = 0; k < 4; ++k) {
      m.Mesh.Vertices.push_back(c[faces[f][k]]);
      // Face f gets u = 0.1 * f + 0.05 on all four corners, so every sample on it reads the same
      // value: 0.05 for face 0, 0.15 for face 1, 0.45 for face 4.
      m.Mesh.Uv.push_back({0.1f * f + 0.05f, 0.5f});
    }
    // Splits the quad along the diagonal from its first to its third corner, which keeps both
    // triangles wound the same way.
    m.Mesh.Triangles.insert(m.Mesh.Triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // One white pixel of four bytes, so the model has a texture whose size and pixel data agree.
  m.TextureWidth = m.TextureHeight = 1;
  m.TexturePixels = {255, 255, 255, 255};
  return m;
}

VoxelBakeSettings StaticSettings(float voxelSize, int partSize) {
  VoxelBakeSettings s;
  s.Static = true;
  s.VoxelSize = voxelSize;
  s.PartSize = partSize;
  return s;
}

// The committed fighter, baked once for all the structural checks below.
const VoxelBodyData& CommittedHumanoid() {
  // The body is loaded from the content folder on the first call and kept for the whole run. If
  // loading throws, the static stays uninitialised and the next caller tries again, so each
  // dependent test meets the loader's error itself.
  static const VoxelBodyData body = [] {
    auto loaded = VoxelBodyFile::LoadByName(CONTENT, "Humanoid");
    if (!loaded.Body) throw std::runtime_error(loaded.Error);
    return *loaded.Body;
  }();
  return body;
}

// Parts reachable from `from` through touching parts, never entering `removed`.
std::set<int> Reachable(const VoxelBodyData& body, const std::vector<int>& from, const std::set<int>& removed) {
  // A depth-first walk. Inserting into this set doubles as the visited check, so a part is pushed
  // at most once and the loop ends although neighbour links run both ways. A starting part that is
  // itself removed is dropped.
  std::set<int> seen;
  std::vector<int> stack;
  for (int p : from)
    if (!removed.count(p) && seen.insert(p).second) stack.push_back(p);
  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    for (int q : body.Parts[p].Neighbors)
      if (!removed.count(q) && seen.insert(q).second) stack.push_back(q);
  }
  return seen;
}

}  // namespace

TEST(SurfaceVoxelizer, FillsAClosedBoxAndSamplesItsFaces) {
  const SourceModel box = BoxModel({0, 0, 0}, {1, 1, 1});
  const auto voxels = SurfaceVoxelizer::Voxelize(box.Mesh.Vertices, box.Mesh.Uv, box.Mesh.Triangles, 0.25f, "box.gltf");
  // Cubes centred at 0, 0.25, ..., 1 on each axis: 5^3, the inner 3^3 filled in.
  ASSERT_EQ(voxels.size(), 125u);
  // Looks a voxel up by its grid coordinates and returns the end iterator when there is none.
  auto find = [&](int x, int y, int z) {
    return std::find_if(voxels.begin(), voxels.end(), [&](const Voxel& v) { return v.x == x && v.y == y && v.z == z; });
  };
  // The middle cube touches no face of the box, so it is present only if the inside was filled.
  ASSERT_NE(find(2, 2, 2), voxels.end());
  // The three sampled cubes sit in the middle of their faces, two steps from any edge, so no
  // neighbouring face can supply the first sample.
  EXPECT_FLOAT_EQ(find(2, 2, 0)->Uvs.at(0).x, 0.05f);  // the z = 0 face
  EXPECT_FLOAT_EQ(find(2, 2, 4)->Uvs.at(0).x, 0.15f);  // the z = 1 face
  EXPECT_FLOAT_EQ(find(2, 4, 2)->Uvs.at(0).x, 0.45f);  // the top
  // The order is by x, then y, then z, and equal input must keep giving it.
  EXPECT_TRUE(std::is_sorted(voxels.begin(), voxels.end(), [](const Voxel& a, const Voxel& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  }));
}

TEST(VoxelBodyBaker, ColumnOfCubesGetsItsNeighbourLists) {
  // One voxel wide, four high (y = 0..3), one voxel per part.
  const VoxelBodyData body = VoxelBodyBaker::Bake(BoxModel({-0.05f, 0.05f, -0.05f}, {0.05f, 0.55f, 0.05f}), "Column",
                                                  StaticSettings(0.2f, 1));
  ASSERT_EQ(body.Parts.size(), 4u);
  // Maps height to part index, so the checks below do not depend on how the baker numbers its
  // parts.
  std::vector<int> order(4);
  for (int p = 0; p < 4; ++p) {
    ASSERT_EQ(body.Parts[p].Voxels.size(), 1u);
    order[body.Parts[p].Voxels[0].Coord.y] = p;
  }
  for (int y = 0; y < 4; ++y) {
    const VoxelBodyPart& part = body.Parts[order[y]];
    std::vector<int> neighbours;
    if (y > 0) neighbours.push_back(order[y - 1]);
    if (y < 3) neighbours.push_back(order[y + 1]);
    // Neighbour lists are in ascending part index, not in order of height, so the expected list is
    // sorted before comparing.
    std::sort(neighbours.begin(), neighbours.end());
    EXPECT_EQ(part.Neighbors, neighbours) << "y " << y;
    // A prop is held from the ground: the bottom neighbour is the part underneath.
    EXPECT_EQ(part.BottomNeighbors, y > 0 ? std::vector<int>{order[y - 1]} : std::vector<int>{}) << "y " << y;
    // A part belongs to its own line, so even a part alone at its height has a line of one.
    EXPECT_EQ(part.SameLine, std::vector<int>{order[y]});
    EXPECT_EQ(part.VoxelsCount, 1);
    // Six faces, the ones towards other parts as inner faces.
    EXPECT_EQ(part.Mesh.VertexCount(), 24);
    int inner = 0;
    // Each face owns four consecutive vertices, so one look per four is enough. A second-channel y
    // below 2 marks an inner face: the two end cubes have one each, the two middle cubes have two.
    for (std::size_t v = 0; v < part.Mesh.Uv1.size(); v += 4) inner += part.Mesh.Uv1[v].y < 2;
    EXPECT_EQ(inner, static_cast<int>(neighbours.size()));
    // Row 0 is centred at height 0, so row 3 sits at 0.6.
    EXPECT_NEAR(part.Position.y, 0.2f * y, 1e-6f);
  }
  EXPECT_TRUE(body.Bones.empty());
  EXPECT_TRUE(body.LimbCutGroups.empty());
}

TEST(VoxelBodyBaker, TouchingIncludesEdgesAndCornersAndSlicesFollowTheGround) {
  // 2 x 2 x 1 voxels, one per part: every part touches the three others.
  const VoxelBodyData body = VoxelBodyBaker::Bake(BoxModel({-0.05f, 0.05f, -0.05f}, {0.25f, 0.25f, 0.05f}), "Slab",
                                                  StaticSettings(0.2f, 1));
  ASSERT_EQ(body.Parts.size(), 4u);
  for (int p = 0; p < 4; ++p) {
    const VoxelBodyPart& part = body.Parts[p];
    EXPECT_EQ(part.Neighbors.size(), 3u);
    const bool top = part.Voxels[0].Coord.y == 1;
    // An upper part rests on the part straight below and on the one diagonally below; a lower part
    // rests on the ground and has none.
    EXPECT_EQ(part.BottomNeighbors.size(), top ? 2u : 0u);
    EXPECT_EQ(part.SameLine.size(), 2u);
    for (int q : part.SameLine) EXPECT_EQ(body.Parts[q].Voxels[0].Coord.y, part.Voxels[0].Coord.y);
  }
  // Two voxels per part cell: each row becomes one part, and the rows stay separate.
  const VoxelBodyData rows = VoxelBodyBaker::Bake(BoxModel({-0.05f, 0.05f, -0.05f}, {0.25f, 0.65f, 0.05f}), "Rows",
                                                  StaticSettings(0.2f, 2));
  // The box is 2 voxels wide and 4 high, 8 in all. A part cell two voxels on a side takes 2 x 2 =
  // 4 of them, which leaves two parts stacked one above the other.
  ASSERT_EQ(rows.VoxelsCount(), 8);
  ASSERT_EQ(rows.Parts.size(), 2u);
  EXPECT_EQ(rows.Parts[0].VoxelsCount, 4);
}

TEST(GltfSourceReader, ForwardAxisTurnsTheModelIntoTheGameFrame) {
  // The pillar stands 2 m along the file's +Y. Read as facing +Y (Z up), that axis becomes
  // forward, so the pillar lies along +Z.
  const std::string pillar = (CONTENT / "Models" / "Pillar.glb").string();
  auto extent = [&](VoxelSourceMeshForward forward) {
    const SourceModel model = GltfSourceReader::Read(pillar, forward, false);
    // Both corners start at a real vertex, so the result is the exact bounding box with no
    // placeholder value in it.
    Vector3 lo = model.Mesh.Vertices[0], hi = lo;
    for (const Vector3& v : model.Mesh.Vertices) {
      lo = Vector3::Min(lo, v);
      hi = Vector3::Max(hi, v);
    }
    return std::pair{lo, hi};
  };
  const auto [upLo, upHi] = extent(VoxelSourceMeshForward::PositiveZ);
  EXPECT_NEAR(upHi.y - upLo.y, 2.0f, 1e-5f);
  EXPECT_NEAR(upLo.y, 0, 1e-5f);
  const auto [lyingLo, lyingHi] = extent(VoxelSourceMeshForward::PositiveY);
  EXPECT_NEAR(lyingLo.z, 0, 1e-5f);
  EXPECT_NEAR(lyingHi.z, 2.0f, 1e-5f);
  // The height is now the pillar's thickness, which shows that the file's Z really became up and
  // the model was not merely stretched along z.
  EXPECT_NEAR(lyingHi.y - lyingLo.y, 0.72f, 1e-5f);
}

TEST(VoxelBodyBaker, CommittedHumanoidHasTheFighterStructure) {
  const VoxelBodyData& body = CommittedHumanoid();
  // Voxel and part totals are held to ranges here; the exact result is compared byte for byte in
  // the reproduction test.
  EXPECT_GE(body.VoxelsCount(), 2000);
  EXPECT_LE(body.VoxelsCount(), 5000);
  EXPECT_GE(body.Parts.size(), 300u);
  EXPECT_LE(body.Parts.size(), 800u);
  ASSERT_EQ(body.Bones.size(), 17u);
  // Other tests take bone 0 as the hips without looking it up by name, so this position matters.
  EXPECT_EQ(body.Bones[0].Name, "Hips");
  for (const std::string& name : VoxelBodyBaker::HumanoidBoneNames()) {
    const int bone = body.FindBone(name);
    ASSERT_GE(bone, 0) << name;
    EXPECT_GT(body.Bones[bone].PartsCount, 0) << name;
  }
  // Left is -X in the game's frame; the arms hang beside the body.
  EXPECT_LT(body.Bones[body.FindBone("LeftHand")].BindPosition.x, -0.2f);
  // The hand has to hang at least 0.4 below the upper arm, which a pose with the arms stretched
  // sideways would not meet.
  EXPECT_LT(body.Bones[body.FindBone("LeftHand")].BindPosition.y, body.Bones[body.FindBone("LeftUpperArm")].BindPosition.y - 0.4f);
  EXPECT_GT(body.Bones[body.FindBone("RightFoot")].BindPosition.x, 0);

  for (std::size_t p = 0; p < body.Parts.size(); ++p) {
    const VoxelBodyPart& part = body.Parts[p];
    ASSERT_GE(part.Bone, 0);
    EXPECT_EQ(part.VoxelsCount, static_cast<int>(part.Voxels.size()));
    EXPECT_EQ(part.Mesh.BoneIndex, part.Bone);
    // Touching must be mutual. The binary search also relies on each neighbour list being sorted
    // by part index.
    for (int q : part.Neighbors) {
      const auto& back = body.Parts[q].Neighbors;
      EXPECT_TRUE(std::binary_search(back.begin(), back.end(), static_cast<int>(p))) << p << " touches " << q;
    }
    for (int q : part.BottomNeighbors) EXPECT_TRUE(std::binary_search(part.Neighbors.begin(), part.Neighbors.end(), q));
    ASSERT_FALSE(part.SameLine.empty());  // an empty line would count as already cut
    EXPECT_NE(std::find(part.SameLine.begin(), part.SameLine.end(), static_cast<int>(p)), part.SameLine.end());
    // A line stays within one bone, so cutting it never counts parts of the next bone.
    for (int q : part.SameLine) EXPECT_EQ(body.Parts[q].Bone, part.Bone);
    // These are exact codes and not interpolated values, so they are compared without a tolerance.
    for (const Vector2& uv1 : part.Mesh.Uv1) EXPECT_TRUE(uv1.y == 0 || uv1.y == 1 || uv1.y == 2 || uv1.y == 3);
  }

  ASSERT_EQ(body.WeaponAnchors.size(), 5u);
  const char* anchorBones[] = {"Spine", "LeftHand", "RightHand", "LeftFoot", "RightFoot"};
  for (int t = 0; t < 5; ++t) {
    // The anchors are stored in order of their type's numeric value, so the type can serve as the
    // index.
    EXPECT_EQ(static_cast<int>(body.WeaponAnchors[t].WeaponAnchorType), t);
    EXPECT_EQ(body.Bones[body.WeaponAnchors[t].Bone].Name, anchorBones[t]);
  }
  ASSERT_EQ(body.LimbCutGroups.size(), 4u);
  for (const auto& group : body.LimbCutGroups) {
    // Three bones run down the limb, with the hand or foot last. The slicing test relies on this
    // order.
    ASSERT_EQ(group.ConsiderBones.size(), 3u);
    for (int b : group.ConsiderBones) EXPECT_GE(b, 0);
  }
}

TEST(VoxelBodyBaker, EveryLimbSliceCutsOffTheLimbBelowIt) {
  const VoxelBodyData& body = CommittedHumanoid();
  const auto& hips = body.Bones[0].VoxelParts;
  for (const auto& group : body.LimbCutGroups) {
    const int end = group.ConsiderBones.back();  // hand or foot
    for (int b : {group.ConsiderBones[0], group.ConsiderBones[1]}) {
      // All parts of one slice carry an identical line list, so using the list itself as the key
      // reduces them to a single entry.
      std::set<std::vector<int>> slices;
      for (int p : body.Bones[b].VoxelParts) slices.insert(body.Parts[p].SameLine);
      // Slices at a joint share their layer with the next bone; every slice inside the bone,
      // taken away alone, leaves the hand or foot unreachable from the hips.
      int inner = 0;
      for (const auto& slice : slices) {
        // A slice counts as being at a joint as soon as one of its parts touches a part of another
        // bone. Such slices are skipped, since the neighbouring bone may bridge the gap at the
        // same height.
        const bool atJoint = std::any_of(slice.begin(), slice.end(), [&](int p) {
          return std::any_of(body.Parts[p].Neighbors.begin(), body.Parts[p].Neighbors.end(),
                             [&](int q) { return body.Parts[q].Bone != b; });
        });
        if (atJoint) continue;
        ++inner;
        // Removes the whole slice and floods outward from the hips. Any hand or foot part that is
        // still reached means there is a path around the cut.
        const std::set<int> reached = Reachable(body, hips, std::set<int>(slice.begin(), slice.end()));
        for (int p : body.Bones[end].VoxelParts) {
          ASSERT_FALSE(reached.count(p)) << "a slice of " << body.Bones[b].Name << " leaves " << body.Bones[end].Name << " attached";
        }
      }
      // Without this check, a bone whose slices were all skipped as joints would pass with nothing
      // tested.
      EXPECT_GE(inner, 1) << body.Bones[b].Name;
    }
  }
}

TEST(VoxelBodyBaker, BottomNeighboursLeadBackToTheHips) {
  const VoxelBodyData& body = CommittedHumanoid();
  // One part, at the hip joint, rests on nothing; every other part rests on at least one part,
  // and following them always ends there.
  std::vector<int> resting;
  for (std::size_t p = 0; p < body.Parts.size(); ++p)
    if (body.Parts[p].BottomNeighbors.empty()) resting.push_back(static_cast<int>(p));
  ASSERT_EQ(resting.size(), 1u);
  EXPECT_EQ(body.Parts[resting[0]].Bone, 0);
  for (std::size_t start = 0; start < body.Parts.size(); ++start) {
    int p = static_cast<int>(start);
    std::size_t steps = 0;
    // Follows the last support in each list. A walk without loops needs fewer steps than there are
    // parts, so the cap is reached only when the links form a loop. It then stops on a part that
    // still has supports, which cannot be the resting part, and the assertion fails.
    while (!body.Parts[p].BottomNeighbors.empty() && steps <= body.Parts.size()) {
      p = body.Parts[p].BottomNeighbors.back();
      ++steps;
    }
    ASSERT_EQ(p, resting[0]) << "from " << body.Parts[start].Name;
  }
  // A fingertip part does not rest on the wrist only by accident: a hand has several supports.
  std::size_t supports = 0;
  // Adds up the supports of all hand parts. A total above the number of parts means that they have
  // more than one support on average.
  for (int p : body.Bones[body.FindBone("LeftHand")].VoxelParts) supports += body.Parts[p].BottomNeighbors.size();
  EXPECT_GT(supports, body.Bones[body.FindBone("LeftHand")].VoxelParts.size());
}

TEST(VoxelBakeJob, BakingTheCommittedModelReproducesTheCommittedBody) {
  const VoxelBodyData& committed = CommittedHumanoid();
  TestSupport::TempFolder temp("bake-reproduce");
  const fs::path& out = temp.path();
  BakeRequest request;
  request.ModelPath = (CONTENT / committed.Bake.Source).string();
  request.Name = committed.Name;
  request.OutDir = out.string();
  // The committed body carries the settings it was baked with, so the repeat uses exactly those. A
  // change to the model or the baker that alters the output shows up here until the body is baked
  // again.
  request.Settings = committed.Bake;
  const BakeSummary summary = VoxelBakeJob::Run(request);
  EXPECT_EQ(summary.Voxels, committed.VoxelsCount());
  EXPECT_EQ(summary.Parts, static_cast<int>(committed.Parts.size()));
  for (const char* ext : {".json", ".bin", ".png"}) {
    const std::string file = committed.Name + ext;
    // Compared inside EXPECT_TRUE so that a mismatch prints the file name and not the contents of
    // two binary files.
    EXPECT_TRUE(ReadBytes(out / file) == ReadBytes(CONTENT / "DestructibleVoxelMeshes" / file)) << file << " differs";
  }
}

// A copy of `model` with one edit, written as `path`.
fs::path EditedModel(const fs::path& model, const fs::path& path, const std::function<void(tinygltf::Model&)>& edit) {
  tinygltf::Model m;
  tinygltf::TinyGLTF io;
  std::string err, warn;
  // An ASSERT macro can only be used in a function returning void, so a failed load is recorded
  // here and the function carries on.
  EXPECT_TRUE(io.LoadBinaryFromFile(&m, &err, &warn, model.string())) << err;
  edit(m);
  // The flags are embedImages, embedBuffers, prettyPrint and writeBinary, in that order: the
  // buffers go inside a binary .glb file.
  EXPECT_TRUE(io.WriteGltfSceneToFile(&m, path.string(), false, true, false, true));
  return path;
}

TEST(VoxelBakeJob, UnbakeableModelsNameTheFileAndWhatIsMissing) {
  TestSupport::TempFolder temp("bake-errors");
  const fs::path& dir = temp.path();
  // Variants of the stock models, each missing one thing.
  ModelGen::ModelDescription renamed = ModelGen::MakeHumanoid();
  for (auto& bone : renamed.Bones)
    if (bone.Name == "LeftHand") bone.Name = "Hand_L";
  ASSERT_EQ(ModelGen::GltfModelWriter::Write(renamed, (dir / "Renamed.glb").string()), "");
  ASSERT_EQ(ModelGen::GltfModelWriter::Write(ModelGen::MakeHumanoid(), (dir / "Humanoid.glb").string()), "");
  auto edited = [&](const std::string& name, const std::function<void(tinygltf::Model&)>& edit) {
    return EditedModel(dir / "Humanoid.glb", dir / (name + ".glb"), edit);
  };
  // Returns a reference so that the edits below change the model that is about to be written, not
  // a copy.
  auto prim = [](tinygltf::Model& m) -> tinygltf::Primitive& { return m.meshes[0].primitives[0]; };
  const fs::path noTexture = edited("NoTexture", [&](tinygltf::Model& m) { prim(m).material = -1; });
  const fs::path noUv = edited("NoUv", [&](tinygltf::Model& m) { prim(m).attributes.erase("TEXCOORD_0"); });
  const fs::path noWeights = edited("NoWeights", [&](tinygltf::Model& m) { prim(m).attributes.erase("JOINTS_0"); });
  // Three more indices make one more whole triangle, so the count still divides by three and only
  // the range is wrong.
  const fs::path badIndex = edited("BadIndex", [&](tinygltf::Model& m) { m.accessors[prim(m).indices].count += 3; });
  // A count whose byte size wraps around 64 bits would pass an unchecked bounds test.
  const fs::path wrapping = edited("Wrapping", [&](tinygltf::Model& m) {
    // A position takes 12 bytes, and 12 * (2^62 + 1) is 3 * 2^64 + 12, which leaves just 12 in
    // 64-bit arithmetic. That would appear to fit in any buffer.
    m.accessors[prim(m).attributes["POSITION"]].count = (std::size_t{1} << 62) + 1;
  });
  const fs::path nanVertex = edited("NanVertex", [&](tinygltf::Model& m) {
    const tinygltf::Accessor& a = m.accessors[prim(m).attributes["POSITION"]];
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Overwrites x of the first vertex in the raw buffer, found from the view's offset plus the
    // accessor's. Copying bytes avoids any assumption about float alignment.
    std::memcpy(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset, &nan, 4);
  });
  const fs::path farVertex = edited("FarVertex", [&](tinygltf::Model& m) {
    const tinygltf::Accessor& a = m.accessors[prim(m).attributes["POSITION"]];
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    // This value is finite, so it gets past the check for NaN and infinity and has to be caught by
    // the size of the grid it would need.
    const float far = 1e30f;
    std::memcpy(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset, &far, 4);
  });
  const fs::path hugeNode = edited("HugeNode", [&](tinygltf::Model& m) {
    m.nodes[m.scenes[0].nodes[0]].translation = {0, 1e300, 0};  // JSON has no NaN; this is infinite as a float
  });
  const fs::path signedIndices = edited("SignedIndices", [&](tinygltf::Model& m) {
    // glTF allows only unsigned integer types for indices, so a signed type is refused even though
    // its width is valid.
    m.accessors[prim(m).indices].componentType = TINYGLTF_COMPONENT_TYPE_SHORT;
  });
  const fs::path draco = edited("Draco", [&](tinygltf::Model& m) {
    m.extensionsUsed.push_back("KHR_draco_mesh_compression");
    m.extensionsRequired.push_back("KHR_draco_mesh_compression");
  });
  const fs::path unknownExtension = edited("Unknown", [&](tinygltf::Model& m) { m.extensionsRequired.push_back("EXT_made_up"); });
  const fs::path secondUvSet = edited("SecondUvSet", [&](tinygltf::Model& m) {
    // Points the material at the second coordinate set, which the model does not have; the first
    // set is still there and must not be used instead.
    m.materials[prim(m).material].pbrMetallicRoughness.baseColorTexture.texCoord = 1;
  });
  const fs::path missingImage = edited("MissingImage", [&](tinygltf::Model& m) {
    // A fresh image drops the embedded picture, so the file name set next is the only source left,
    // and no such file is created in the folder.
    m.images[0] = tinygltf::Image{};
    m.images[0].uri = "nowhere.png";
  });
  { std::ofstream(dir / "Garbage.glb") << "not a model"; }

  struct Case {
    fs::path model;
    bool isStatic;
    const char* message;
  };
  // Each row gives a model, whether it is baked as a static prop, and a piece of text that the
  // error must contain.
  const Case cases[] = {
      {dir / "Missing.glb", false, "no such model file"},
      {dir / "Garbage.glb", false, "not a readable glTF"},
      {CONTENT / "Models" / "Crate.glb", false, "no skin"},
      {dir / "Renamed.glb", false, "no humanoid bone names: the skeleton lacks LeftHand"},
      {noTexture, false, "has no texture"},
      {noUv, true, "no texture coordinates"},
      {noWeights, false, "no skin weights"},
      {badIndex, false, "beyond"},
      {wrapping, false, "POSITION lies beyond its buffer view"},
      {nanVertex, false, "POSITION holds a value that is not a finite number"},
      {farVertex, false, "too far for voxel size"},
      {hugeNode, false, "has a transform that is not finite"},
      {signedIndices, false, "indices are not whole triangles"},
      {draco, false, "compressed (KHR_draco_mesh_compression), which voxel-bake does not read"},
      {unknownExtension, false, "requires the glTF extension EXT_made_up"},
      {secondUvSet, false, "no texture coordinates (TEXCOORD_1"},
      {missingImage, false, "nowhere.png"},
  };
  for (const Case& c : cases) {
    BakeRequest request;
    request.ModelPath = c.model.string();
    request.Name = "Broken";
    request.OutDir = (dir / "out").string();
    request.Settings.Static = c.isStatic;
    try {
      VoxelBakeJob::Run(request);
      // A bake that succeeds is recorded as a failure without ending the loop, so the remaining
      // cases still run. An exception of another type is not caught here and fails the test.
      ADD_FAILURE() << c.model << " baked";
    } catch (const BakeError& e) {
      const std::string what = e.what();
      // The message has to name the model file as well as the reason.
      EXPECT_NE(what.find(c.model.string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  EXPECT_FALSE(fs::exists(dir / "out" / "Broken.json"));

  // Grids and voxel counts a bake cannot hold are refused before they are allocated, naming the
  // file: a tiny voxel (a grid far beyond the cap) and one whose solid body would need more
  // voxels than the cap while its grid still fits.
  for (float voxelSize : {0.0001f, 0.005f}) {
    BakeRequest tiny;
    tiny.ModelPath = (dir / "Humanoid.glb").string();
    tiny.Name = "Tiny";
    tiny.OutDir = (dir / "out").string();
    tiny.Settings.VoxelSize = voxelSize;
    try {
      VoxelBakeJob::Run(tiny);
      ADD_FAILURE() << voxelSize << " baked";
    } catch (const BakeError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(tiny.ModelPath + ": voxel size"), std::string::npos) << what;
      EXPECT_NE(what.find("choose a larger one"), std::string::npos) << what;
    }
  }
}

// A failed bake leaves the body of the same name exactly as it was, and no temporary files.
TEST(VoxelBakeJob, AFailedBakeLeavesTheEarlierBodyAsItWas) {
  TestSupport::TempFolder temp("bake-atomic");
  const fs::path& dir = temp.path();
  BakeRequest request;
  request.ModelPath = (CONTENT / "Models" / "Crate.glb").string();
  request.Name = "Crate";
  request.OutDir = (dir / "out").string();
  request.Settings.Static = true;
  request.Settings.VoxelSize = 0.1f;
  VoxelBakeJob::Run(request);
  // Snapshots the three files of the successful first bake, keyed by extension, for comparison
  // after the failed one.
  std::map<std::string, std::string> before;
  for (const char* ext : {".json", ".bin", ".png"}) before[ext] = ReadBytes(dir / "out" / (std::string("Crate") + ext));
  // Text that is not UTF-8 cannot be written as JSON: the write fails after the buffers are made.
  request.Settings.Source = "\xff\xfe";
  // A finer voxel size would give different files, so unchanged bytes show that nothing from the
  // second bake was put in place.
  request.Settings.VoxelSize = 0.05f;
  EXPECT_THROW(VoxelBakeJob::Run(request), BakeError);
  for (const auto& [ext, bytes] : before)
    EXPECT_TRUE(ReadBytes(dir / "out" / ("Crate" + ext)) == bytes) << ext << " changed";
  for (const auto& entry : fs::directory_iterator(dir / "out"))
    EXPECT_EQ(entry.path().string().find(".partial"), std::string::npos) << entry.path();
}

// Nodes above a skeleton move it and its skin: a fighter under a root node turned a quarter
// about X bakes turned, not upright as if the node were not there.
TEST(VoxelBakeJob, NodesAboveASkinnedMeshAndTheTextureTransformAreApplied) {
  TestSupport::TempFolder temp("bake-nodes");
  const fs::path& dir = temp.path();
  ASSERT_EQ(ModelGen::GltfModelWriter::Write(ModelGen::MakeHumanoid(), (dir / "Humanoid.glb").string()), "");
  auto edited = [&](const std::string& name, const std::function<void(tinygltf::Model&)>& edit) {
    return EditedModel(dir / "Humanoid.glb", dir / (name + ".glb"), edit).string();
  };
  const std::string turned = edited("Turned", [](tinygltf::Model& m) {
    tinygltf::Node root;
    root.name = "Root";
    // Quaternion order is x, y, z, w. Half of 90 degrees has sine and cosine both equal to
    // sqrt(0.5), so this turns the model's +Y onto +Z.
    root.rotation = {std::sqrt(0.5), 0, 0, std::sqrt(0.5)};
    // The old scene roots have to be taken as children before the scene's list is replaced below,
    // and the new root's index is known only after it has been appended.
    root.children = m.scenes[0].nodes;
    m.nodes.push_back(root);
    m.scenes[0].nodes = {static_cast<int>(m.nodes.size()) - 1};
  });
  const std::string shifted = edited("Shifted", [](tinygltf::Model& m) {
    tinygltf::Value::Object transform;
    transform["offset"] = tinygltf::Value(tinygltf::Value::Array{tinygltf::Value(0.25), tinygltf::Value(0.0)});
    m.materials[m.meshes[0].primitives[0].material].pbrMetallicRoughness.baseColorTexture.extensions["KHR_texture_transform"] =
        tinygltf::Value(transform);
    m.extensionsUsed.push_back("KHR_texture_transform");
  });
  MeshVoxelization::VoxelBakeSettings settings;
  settings.VoxelSize = 0.05f;
  auto bake = [&](const std::string& path) {
    // Calls the reader and baker directly, so the bodies can be compared in memory without writing
    // files.
    return VoxelBodyBaker::Bake(GltfSourceReader::Read(path, settings.Forward, true), "Body", settings);
  };
  auto extent = [](const MeshVoxelization::VoxelBodyData& body) {
    // Starts inside out so that the first voxel sets both corners. The result is in voxel steps,
    // one less than the number of voxels along each axis.
    engine::Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const auto& part : body.Parts)
      for (const auto& v : part.Voxels) {
        lo = {std::min(lo.x, float(v.Coord.x)), std::min(lo.y, float(v.Coord.y)), std::min(lo.z, float(v.Coord.z))};
        hi = {std::max(hi.x, float(v.Coord.x)), std::max(hi.y, float(v.Coord.y)), std::max(hi.z, float(v.Coord.z))};
      }
    return hi - lo;
  };
  const auto upright = bake((dir / "Humanoid.glb").string());
  const auto lying = bake(turned);
  const engine::Vector3 a = extent(upright), b = extent(lying);
  EXPECT_GT(a.y, 2 * a.z);
  EXPECT_GT(b.z, 2 * b.y) << "the root node's turn was not applied";
  // The turned body may fall differently on the voxel grid, so its length may differ from the
  // upright height by up to two steps.
  EXPECT_NEAR(b.z, a.y, 2);

  // The texture transform moves every texture coordinate by its offset.
  const auto moved = bake(shifted);
  // The offset moves the colours and not the shape, so parts and voxels must match one to one
  // before they can be compared by index.
  ASSERT_EQ(moved.Parts.size(), upright.Parts.size());
  for (std::size_t p = 0; p < upright.Parts.size(); ++p) {
    ASSERT_EQ(moved.Parts[p].Voxels.size(), upright.Parts[p].Voxels.size());
    for (std::size_t v = 0; v < upright.Parts[p].Voxels.size(); ++v)
      EXPECT_NEAR(moved.Parts[p].Voxels[v].Uv.x, upright.Parts[p].Voxels[v].Uv.x + 0.25f, 1e-5f);
  }
}

TEST(VoxelBakeCommandLine, ExitCodesAndMessages) {
  TestSupport::TempFolder temp("bake-cli");
  const fs::path& dir = temp.path();
  // Runs the program through the shell with both output streams sent to files. Each run overwrites
  // them, so out.txt has to be read before the next call. A run that does not exit normally gives
  // -1, which matches none of the expected codes.
  auto run = [&](const std::string& args, std::string* err = nullptr) {
    const std::string command = std::string(VOXEL_BAKE_EXE) + " " + args + " >" + (dir / "out.txt").string() + " 2>" +
                                (dir / "err.txt").string();
    const int status = std::system(command.c_str());
    if (err) *err = ReadBytes(dir / "err.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string err;
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(ReadBytes(dir / "out.txt").find("--voxel-size"), std::string::npos);
  // Exit code 2 means bad arguments and 1 a bake that failed. x.glb does not exist, so getting 2
  // here shows that the option is refused before the model is looked for.
  EXPECT_EQ(run("--part-size 0 x.glb", &err), 2);
  EXPECT_NE(err.find("--part-size"), std::string::npos);
  EXPECT_EQ(run("--fill-mode Sideways x.glb"), 2);
  EXPECT_EQ(run("--voxel-size inf x.glb", &err), 2);
  EXPECT_NE(err.find("--voxel-size must be a finite number above 0"), std::string::npos) << err;
  EXPECT_EQ(run("--voxel-size nan x.glb"), 2);
  EXPECT_EQ(run((dir / "none.glb").string(), &err), 1);
  EXPECT_NE(err.find("none.glb: no such model file"), std::string::npos) << err;

  EXPECT_EQ(run("--static --voxel-size 0.1 --out " + dir.string() + " " + (CONTENT / "Models" / "Crate.glb").string()), 0);
  const std::string line = ReadBytes(dir / "out.txt");
  EXPECT_NE(line.find("voxel-bake: Crate: 343 voxels, "), std::string::npos) << line;
  EXPECT_NE(line.find(" parts, 0 bones, "), std::string::npos) << line;
  // Reads the written body back through the loader, so a success message without usable files
  // would not pass.
  EXPECT_TRUE(VoxelBodyFile::Load(dir / "Crate.json").Body.has_value());

  // A fighter bake prints its one line and nothing else.
  EXPECT_EQ(run("--voxel-size 0.05 --out " + dir.string() + " " + (CONTENT / "Models" / "Humanoid.glb").string(), &err), 0) << err;
  const std::string fighter = ReadBytes(dir / "out.txt");
  EXPECT_EQ(std::count(fighter.begin(), fighter.end(), '\n'), 1) << fighter;
  // A reverse search limited to position 0 returns 0 only when the output begins with this text.
  EXPECT_EQ(fighter.rfind("voxel-bake: Humanoid: ", 0), 0u) << fighter;
  EXPECT_EQ(err, "");
}
