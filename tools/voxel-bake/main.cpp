// voxel-bake: turns a glTF model into a destructible voxel body template.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "BakeError.h"
#include "VoxelBakeJob.h"
#include "engine/core/Log.h"

namespace {

// The defaults are spelled out in the text, so changing one in the code, such as the output folder
// set in main, means changing it here too.
void PrintHelp() {
  std::printf(
      "usage: voxel-bake [options] MODEL.glb|MODEL.gltf\n"
      "Bakes a skinned humanoid (or, with --static, a prop) into <out>/<name>.json, .bin and .png.\n"
      "\n"
      "  --out DIR             output folder (default: content/DestructibleVoxelMeshes)\n"
      "  --name NAME           body name (default: the model's file name without extension)\n"
      "  --source TEXT         model path recorded in the body (default: MODEL as given)\n"
      "  --voxel-size METRES   edge of one voxel (default 0.032)\n"
      "  --part-size VOXELS    edge of the cell a part is cut from, 1 to 16 (default 2)\n"
      "  --fill-mode MODE      OnlyGlobal (faces between parts are inner faces, default) or\n"
      "                        GlobalAndLocal (faces between parts show the surface colour)\n"
      "  --forward AXIS        PositiveZ (glTF, default) or PositiveY (Z-up models facing +Y)\n"
      "  --static              bake a prop: no skin, no bones\n"
      "  --help                this text\n"
      "\n"
      "Prints one line per body: voxels, parts, bones, vertices and bake time.\n"
      "Exit codes: 0 baked, 1 the model cannot be baked, 2 bad command line.\n");
}

// Returns the exit code so that main can report and leave in one statement. The message goes to
// stderr, which leaves stdout to the summary line.
int Usage(const std::string& message) {
  std::fprintf(stderr, "voxel-bake: %s (see --help)\n", message.c_str());
  return 2;
}

// The whole text must be a number: "0.05" passes, "0.05m" stops at the m, and an empty text moves
// nothing. strtof also accepts "nan" and "inf", so the caller has to test for those. The output is
// written even on failure.
bool ParseFloat(const char* text, float& out) {
  char* end = nullptr;
  out = std::strtof(text, &end);
  return end != text && *end == '\0';
}

// The range is tested on the long value, because the narrowed int may already have changed.
// Numbers too large for a long are clamped by strtol and fail the range as well, and "1.5" stops
// at the dot.
bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  out = static_cast<int>(v);
  return end != text && *end == '\0' && v >= -1000000 && v <= 1000000;
}

}  // namespace

int main(int argc, char** argv) {
  // The tool prints one line per body; the voxel library's progress notes stay out of it.
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  VoxelBake::BakeRequest request;
  request.OutDir = "content/DestructibleVoxelMeshes";
  std::string model;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    // Help ends the run at once, so arguments after it are not looked at, while a mistake before
    // it has already been reported.
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    } else if (arg == "--static") {
      request.Settings.Static = true;
    } else if (arg == "--out" || arg == "--name" || arg == "--source" || arg == "--voxel-size" || arg == "--part-size" ||
               arg == "--fill-mode" || arg == "--forward") {
      if (!hasValue) return Usage(arg + " needs a value");
      // Moving the index on keeps the value from being read as the next argument. It is taken
      // whatever it looks like: "--name --static" names the body "--static".
      const char* value = argv[++i];
      const std::string v = value;
      if (arg == "--out") request.OutDir = v;
      else if (arg == "--name") request.Name = v;
      else if (arg == "--source") request.Settings.Source = v;
      else if (arg == "--voxel-size") {
        if (!ParseFloat(value, request.Settings.VoxelSize) || !(request.Settings.VoxelSize > 0) ||
            !std::isfinite(request.Settings.VoxelSize))
          return Usage("--voxel-size must be a finite number above 0");
      } else if (arg == "--part-size") {
        if (!ParseInt(value, request.Settings.PartSize) || request.Settings.PartSize < 1 || request.Settings.PartSize > 16) {
          return Usage("--part-size must be a whole number from 1 to 16");
        }
      } else if (arg == "--fill-mode") {
        if (v == "OnlyGlobal") request.Settings.FillMode = MeshVoxelization::VoxelInnerFillMode::OnlyGlobal;
        else if (v == "GlobalAndLocal") request.Settings.FillMode = MeshVoxelization::VoxelInnerFillMode::GlobalAndLocal;
        else return Usage("--fill-mode must be OnlyGlobal or GlobalAndLocal");
      } else {
        // Only --forward is left at this point. A new option added to the list above needs its own
        // branch before this one, or its value would be read as an axis.
        if (v == "PositiveZ") request.Settings.Forward = MeshVoxelization::VoxelSourceMeshForward::PositiveZ;
        else if (v == "PositiveY") request.Settings.Forward = MeshVoxelization::VoxelSourceMeshForward::PositiveY;
        else return Usage("--forward must be PositiveZ or PositiveY");
      }
    } else if (!arg.empty() && arg[0] == '-') {
      // A lone dash and a model file whose name starts with a dash end here too; such a file can
      // be given as ./-prop.glb.
      return Usage("unknown option " + arg);
    } else if (model.empty()) {
      model = arg;
    } else {
      return Usage("one model at a time");
    }
  }
  if (model.empty()) return Usage("no model given");
  request.ModelPath = model;
  // The defaults are filled in after the loop, so options may stand before or after the model.
  // stem drops the folder and the last extension only: models/Humanoid.v2.glb gives Humanoid.v2.
  if (request.Name.empty()) request.Name = std::filesystem::path(model).stem().string();
  if (request.Settings.Source.empty()) request.Settings.Source = model;

  // Handlers are tried from top to bottom, and bad_alloc is itself a std::exception, so the
  // general handler must stay last. All three return 1, which keeps a failed bake apart from the 2
  // of a bad command line.
  try {
    const VoxelBake::BakeSummary summary = VoxelBake::VoxelBakeJob::Run(request);
    std::printf("voxel-bake: %s\n", summary.Line().c_str());
  } catch (const VoxelBake::BakeError& e) {
    std::fprintf(stderr, "voxel-bake: %s\n", e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "voxel-bake: %s: out of memory while baking\n", model.c_str());
    return 1;
  } catch (const std::exception& e) {
    // A library's own failure (the glTF reader, the file system) still names the model.
    std::fprintf(stderr, "voxel-bake: %s: %s\n", model.c_str(), e.what());
    return 1;
  }
  return 0;
}
