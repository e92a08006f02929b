// Baked body files as the game reads them: the input is split into the JSON file and the buffer
// file beside it; the pair either loads or is refused with an error naming the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScratchFolder.h"
#include "voxel/mesh/VoxelBodyFile.h"

namespace {

void Write(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Layout of an input: a 4-byte little-endian length n, n bytes of JSON, the rest the buffer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = FuzzScratchFolder("body");
  if (size < 4) return 0;
  std::uint32_t jsonSize = 0;
  std::memcpy(&jsonSize, data, 4);
  jsonSize = static_cast<std::uint32_t>(std::min<std::size_t>(jsonSize, size - 4));
  const std::filesystem::path json = folder / "Body.json";
  Write(json, data + 4, jsonSize);
  Write(folder / "Body.bin", data + 4 + jsonSize, size - 4 - jsonSize);
  const auto result = MeshVoxelization::VoxelBodyFile::Load(json);
  if (!result.Body && result.Error.find(json.string()) == std::string::npos) std::abort();
  return 0;
}
