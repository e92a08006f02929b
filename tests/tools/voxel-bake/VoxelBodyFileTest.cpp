/*
 * Checks that a voxel body survives being saved and loaded, and that damaged input comes back as a
 * readable error. The fixture saves one small body into a fresh temporary folder before each test,
 * giving Tiny.json and its companion Tiny.bin. Tests then load it untouched, or edit or remove one
 * of the two files first. Failures are read from LoadResult: Body stays empty and Error carries
 * the text, so nothing is expected to throw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "TempFolder.h"
#include "voxel/mesh/VoxelBodyFile.h"

using namespace MeshVoxelization;
namespace fs = std::filesystem;

namespace {

// Builds the same two-bone, two-part body on each call, so a second call serves as the expected
// value for a loaded one. The error cases rely on its numbers: two parts, two voxels per part, and
// Hips as the parentless bone 0.
VoxelBodyData SmallBody() {
  VoxelBodyData body;
  body.Name = "Tiny";
  body.Texture = "Tiny.png";
  body.VoxelSize = 0.03f;
  body.Bake.Source = "Models/Tiny.glb";
  body.Bake.VoxelSize = 0.03f;
  body.Bake.PartSize = 3;
  body.Bake.FillMode = VoxelInnerFillMode::GlobalAndLocal;
  body.BuildBone({{"Hips", {1}, {0, 0.9f, 0}, {}, {1, 1, 1}}, {"LeftHand", {}, {-0.1f, 0.2f, 0}, {0, 0.70710677f, 0, 0.70710677f}, {1, 1, 1}}}, 0);
  for (int p = 0; p < 2; ++p) {
    VoxelBodyPart part;
    part.Name = "Parts_" + std::to_string(p);
    part.Bone = p;
    part.Position = {0.1f * p, 0.39999998f, -0.2f};
    // Values such as 1e-9f and 0.39999998f would be lost if the writer rounded floats to a few
    // decimals.
    part.LocalPosition = {0.3f, -0.1f, 1e-9f};
    part.LocalRotation = {0, 0.38268343f, 0, 0.9238795f};
    part.BoxSize = {0.06f, 0.03f, 0.03f};
    part.Voxels = {{{p, 13, -7}, {0.125f, 0.875f}}, {{p + 1, 13, -7}, {0.375f, 0.625f}}};
    part.VoxelsCount = 2;
    part.Neighbors = {1 - p};
    // Only part 1 has a bottom neighbour, so both an empty and a filled list go through the file.
    part.BottomNeighbors = p == 1 ? std::vector<int>{0} : std::vector<int>{};
    part.SameLine = {p};
    part.Mesh.BoneIndex = p;
    // Part 0 gets 4 vertices and part 1 gets 5, so a reader that assumed equal sizes would
    // misplace the second part's data.
    for (int v = 0; v < 4 + p; ++v) {
      part.Mesh.Positions.push_back({float(v), 0.1f * v, -1.5f});
      part.Mesh.Normals.push_back({0, 0, -1});
      part.Mesh.Uv0.push_back({0.1f * v, 0.2f});
      part.Mesh.Uv1.push_back({float(v % 2), 2.0f + float(v / 2)});
    }
    part.Mesh.Indices = {0, 1, 2, 1, 3, 2};
    part.VertexCount = part.Mesh.VertexCount();
    body.Parts.push_back(part);
  }
  body.Bones[0].VoxelParts = {0};
  body.Bones[1].VoxelParts = {1};
  // Must follow BuildBone, because the splitter turns bone names into bone indices; here LeftHand
  // becomes 1.
  body.PrepareSplitter({{"LeftHand"}});
  body.WeaponAnchors.push_back({WeaponAnchorTypes::Spine, 0, {0, 0.05f, 0}, {}});
  body.WeaponAnchors.push_back({WeaponAnchorTypes::LeftHand, 1, {-0.06f, 0, 0}, {}});
  return body;
}

class VoxelBodyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = temp_.path() / "body";
    // Save reports success as an empty string. A failure here stops the test before it reads files
    // that don't exist.
    ASSERT_EQ(VoxelBodyFile::Save(SmallBody(), dir), "");
  }

  std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a following Load opens it.
  void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }
  // Replaces the first occurrence of `from` in the JSON file and loads it back.
  VoxelBodyFile::LoadResult LoadEdited(const std::string& from, const std::string& to) {
    std::string text = ReadText(dir / "Tiny.json");
    const auto at = text.find(from);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void. The
    // check below it then keeps replace from throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteText(dir / "Tiny.json", text);
    return VoxelBodyFile::Load(dir / "Tiny.json");
  }

  TestSupport::TempFolder temp_{"body-file"};
  fs::path dir;
};

}  // namespace

TEST_F(VoxelBodyFileTest, RoundTripKeepsEveryField) {
  // The name works out as "../body/Tiny", which steps upwards before naming the folder that SetUp
  // filled.
  const auto loaded = VoxelBodyFile::LoadByName(dir.parent_path(), "../" + dir.filename().string() + "/Tiny");
  EXPECT_FALSE(loaded.Body.has_value());  // names never climb out of the body folder

  fs::create_directories(dir / "DestructibleVoxelMeshes");
  ASSERT_EQ(VoxelBodyFile::Save(SmallBody(), dir / "DestructibleVoxelMeshes"), "");
  const auto byName = VoxelBodyFile::LoadByName(dir, "Tiny");
  ASSERT_TRUE(byName.Body.has_value()) << byName.Error;
  EXPECT_EQ(*byName.Body, SmallBody());
  EXPECT_EQ(byName.Body->GetWeaponAnchorInfo(WeaponAnchorTypes::LeftHand)->Bone, 1);
  EXPECT_EQ(byName.Body->LimbCutGroups[0].ConsiderBones, std::vector<int>{1});
}

TEST_F(VoxelBodyFileTest, MalformedFilesNameWhatIsWrong) {
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  };
  // Each edit breaks one rule. Neighbour 7 is out of range with two parts. Parent 1 on bone 0 is
  // refused, since bone 1 is itself a child of bone 0. Part 1 owns voxels 2 and 3 of 4, so offset
  // 3 would reach one past the end. The search strings contain no spaces and so depend on Save
  // writing compact JSON.
  const Case cases[] = {
      {"\"format\":\"CrumbleduelVoxelBody\"", "\"format\":\"Other\"", "\"format\""},
      {"\"voxelsCount\":", "\"voxelCount_\":", "parts[0] has no \"voxelsCount\""},
      {"\"neighbors\":[", "\"neighbors\":[7,", "parts[0].neighbors refers to 7"},
      {"\"parent\":-1", "\"parent\":1", "bones[0].parent"},
      {"\"file\":\"Tiny.bin\"", "\"file\":\"../Tiny.bin\"", "buffers.file must be a file name"},
      {"\"bone\":\"LeftHand\"", "\"bone\":\"RightHand\"", "RightHand is not a bone"},
      {"\"voxelOffset\":2", "\"voxelOffset\":3", "parts[1] refers beyond the buffers"},
      {"{", "[", "not valid JSON"},
      {"\"kind\":\"Skinned\"", "\"kind\":\"Soft\"", "must be Skinned or Static"},
  };
  const std::string original = ReadText(dir / "Tiny.json");
  for (const Case& c : cases) {
    // LoadEdited leaves its edit on disk, so the intact text goes back first; otherwise faults
    // would pile up from case to case.
    WriteText(dir / "Tiny.json", original);
    const auto result = LoadEdited(c.from, c.to);
    EXPECT_FALSE(result.Body.has_value()) << c.from;
    EXPECT_NE(result.Error.find(c.message), std::string::npos) << result.Error;
    EXPECT_NE(result.Error.find("Tiny.json"), std::string::npos) << result.Error;
  }
}

TEST_F(VoxelBodyFileTest, DamagedBufferFileIsAnErrorNotACrash) {
  const std::string blob = ReadText(dir / "Tiny.bin");
  // The JSON stays intact, so the mismatch between its sizes and the shortened buffer is what has
  // to be noticed.
  WriteText(dir / "Tiny.bin", blob.substr(0, blob.size() - 3));
  auto result = VoxelBodyFile::Load(dir / "Tiny.json");
  EXPECT_FALSE(result.Body.has_value());
  EXPECT_NE(result.Error.find("Tiny.bin"), std::string::npos) << result.Error;

  // Starts again from the intact bytes and adds one, so surplus data is tested apart from missing
  // data.
  WriteText(dir / "Tiny.bin", blob + "x");
  result = VoxelBodyFile::Load(dir / "Tiny.json");
  EXPECT_NE(result.Error.find("longer than its header"), std::string::npos) << result.Error;

  fs::remove(dir / "Tiny.bin");
  result = VoxelBodyFile::Load(dir / "Tiny.json");
  EXPECT_NE(result.Error.find("cannot open"), std::string::npos) << result.Error;

  result = VoxelBodyFile::Load(dir / "Nothing.json");
  EXPECT_FALSE(result.Body.has_value());
  EXPECT_NE(result.Error.find("Nothing.json"), std::string::npos);
}
