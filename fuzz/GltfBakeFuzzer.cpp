// glTF models into the body baker: a model (text .gltf or binary .glb, told apart by the magic
// bytes) either bakes or is refused with a BakeError; the bake is kept small by a coarse voxel.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "BakeError.h"
#include "GltfSourceReader.h"
#include "ScratchFolder.h"
#include "VoxelBodyBaker.h"
#include "engine/core/Log.h"

namespace {

// The baker bounds a bake by memory (see SurfaceVoxelizer), not by time: a model within its
// limits may take minutes. The fuzzer bakes only models that take a moment, and reads them all.
bool SmallEnoughToBake(const VoxelBake::SourceModel& source, float voxelSize) {
  if (source.Mesh.Vertices.empty() || source.Mesh.Vertices.size() > 5000) return source.Mesh.Vertices.empty();
  engine::Vector3 lo = source.Mesh.Vertices[0], hi = lo;
  for (const engine::Vector3& p : source.Mesh.Vertices) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  double cells = 1;
  for (double extent : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) cells *= std::fabs(extent) / voxelSize + 3;
  return cells < 200000;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = FuzzScratchFolder("gltf");
  const bool binary = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F';
  const std::filesystem::path model = folder / (binary ? "model.glb" : "model.gltf");
  std::filesystem::remove(folder / "model.glb");
  std::filesystem::remove(folder / "model.gltf");
  std::ofstream(model, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  MeshVoxelization::VoxelBakeSettings settings;
  settings.VoxelSize = 0.25f;
  for (bool skinned : {true, false}) {
    settings.Static = !skinned;
    try {
      const VoxelBake::SourceModel source = VoxelBake::GltfSourceReader::Read(model.string(), settings.Forward, skinned);
      if (SmallEnoughToBake(source, settings.VoxelSize)) VoxelBake::VoxelBodyBaker::Bake(source, "Fuzzed", settings);
    } catch (const VoxelBake::BakeError& e) {
      if (std::string(e.what()).find(model.string()) == std::string::npos) std::abort();  // names the file
    }
  }
  return 0;
}
