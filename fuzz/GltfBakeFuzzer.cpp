// glTF models into the body baker: a model (text .gltf or binary .glb, told apart by the magic
// bytes) either bakes or is refused with a BakeError; the bake is kept small by a coarse voxel.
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
      VoxelBake::VoxelBodyBaker::Bake(source, "Fuzzed", settings);
    } catch (const VoxelBake::BakeError& e) {
      if (std::string(e.what()).find(model.string()) == std::string::npos) std::abort();  // names the file
    }
  }
  return 0;
}
