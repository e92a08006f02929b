// Baking the fighter body from its committed model: read, reduce weights, voxelise, group,
// build every part mesh and all lists. The tool runs this once per body; the figure tells how
// long a designer waits after changing a model.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "GltfSourceReader.h"
#include "VoxelBodyBaker.h"
#include "engine/core/Log.h"

namespace {

const std::string HUMANOID = std::string(CRUMBLE_CONTENT_DIR) + "/Models/Humanoid.glb";

MeshVoxelization::VoxelBakeSettings FighterSettings() {
  MeshVoxelization::VoxelBakeSettings settings;
  settings.VoxelSize = 0.032f;
  settings.PartSize = 2;
  return settings;
}

void BM_BakeHumanoid(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  const auto settings = FighterSettings();
  int parts = 0, voxels = 0;
  for (auto _ : state) {
    const auto source = VoxelBake::GltfSourceReader::Read(HUMANOID, settings.Forward, true);
    const auto body = VoxelBake::VoxelBodyBaker::Bake(source, "Humanoid", settings);
    parts = static_cast<int>(body.Parts.size());
    voxels = body.VoxelsCount();
    benchmark::DoNotOptimize(body.Parts.data());
  }
  state.counters["voxels"] = voxels;
  state.counters["parts"] = parts;
}
BENCHMARK(BM_BakeHumanoid)->Unit(benchmark::kMillisecond);

// The same bake without reading the file, to separate the baking from glTF decoding.
void BM_BakeHumanoidFromMemory(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  const auto settings = FighterSettings();
  const auto source = VoxelBake::GltfSourceReader::Read(HUMANOID, settings.Forward, true);
  for (auto _ : state) {
    const auto body = VoxelBake::VoxelBodyBaker::Bake(source, "Humanoid", settings);
    benchmark::DoNotOptimize(body.Parts.data());
  }
}
BENCHMARK(BM_BakeHumanoidFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
