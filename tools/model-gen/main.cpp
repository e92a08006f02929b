// model-gen: writes the game's stock models (the fighter and the breakable props) as binary
// glTF 2.0 files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GltfModelWriter.h"
#include "HumanoidModel.h"
#include "PropModels.h"

namespace {

void PrintHelp() {
  std::printf(
      "usage: model-gen --out DIR [NAME...]\n"
      "Writes DIR/<NAME>.glb for each stock model (all when no name is given).\n"
      "Models: Humanoid (skinned fighter), Crate, Pillar (static props).\n");
}

}  // namespace

// Arguments are read in full before anything is written. Exit code 2 means wrong usage and 1 a
// model that could not be written. Names are checked only when their turn comes, so models listed
// before an unknown name are already on disk.
int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    // A trailing --out without a value does not match here and is reported as an unknown option by
    // the next branch.
    if (arg == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "model-gen: unknown option %s (see --help)\n", arg.c_str());
      return 2;
    } else {
      names.push_back(arg);
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "model-gen: --out DIR is required (see --help)\n");
    return 2;
  }
  if (names.empty()) names = {"Humanoid", "Crate", "Pillar"};
  // Passing an error_code keeps create_directories from throwing; if the folder is not there,
  // Write reports that it cannot write the path.
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (const std::string& name : names) {
    ModelGen::ModelDescription model;
    // Names must match exactly, including capitals, and they also become the file names.
    if (name == "Humanoid") model = ModelGen::MakeHumanoid();
    else if (name == "Crate") model = ModelGen::MakeCrate();
    else if (name == "Pillar") model = ModelGen::MakePillar();
    else {
      std::fprintf(stderr, "model-gen: no model named %s (see --help)\n", name.c_str());
      return 2;
    }
    const std::string path = (std::filesystem::path(out) / (name + ".glb")).string();
    const std::string error = ModelGen::GltfModelWriter::Write(model, path);
    if (!error.empty()) {
      std::fprintf(stderr, "model-gen: %s\n", error.c_str());
      return 1;
    }
    // Three indices make one triangle. The vertex count is higher than the number of distinct
    // corners because flat shading repeats a corner for each polygon that meets there.
    std::printf("model-gen: %s: %zu vertices, %zu triangles, %zu bones\n", path.c_str(), model.Geometry.Positions.size(),
                model.Geometry.Indices.size() / 3, model.Bones.size());
  }
  return 0;
}
