#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "voxel/mesh/VoxelBodyData.h"

namespace MeshVoxelization {

// Reads and writes baked bodies: "<Name>.json" holds the structure, "<Name>.bin" the mesh and
// voxel buffers (format in tools/voxel-bake/README.md). Failures never throw: they come back
// as a message that names the file and what is wrong.
class VoxelBodyFile {
 public:
  // What the body file declares in its "format" key.
  static constexpr const char* FORMAT_NAME = "CrumbleduelVoxelBody";
  struct LoadResult {
    std::optional<VoxelBodyData> Body;
    std::string Error;
  };

  // Writes both files into directory; returns an empty string or the error. Each file is written
  // whole under its PartialName and then renamed into place, so a failed save leaves the body
  // that was there before as it was.
  static std::string Save(const VoxelBodyData& body, const std::filesystem::path& directory);
  // The temporary name a file is written under before it replaces `path`: path + ".partial".
  static std::filesystem::path PartialName(const std::filesystem::path& path);
  // Reads a body from its JSON file; the binary file is looked up beside it.
  static LoadResult Load(const std::filesystem::path& jsonPath);
  // Reads "<contentDir>/DestructibleVoxelMeshes/<name>.json". Names may hold sub-folders but
  // never leave the folder.
  static LoadResult LoadByName(const std::filesystem::path& contentDir, const std::string& name);
};

}  // namespace MeshVoxelization
