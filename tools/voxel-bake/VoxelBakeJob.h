#pragma once
#include <string>

#include "voxel/mesh/VoxelBakeSettings.h"

namespace VoxelBake {

struct BakeRequest {
  std::string ModelPath;
  std::string Name;       // body name: the files are <OutDir>/<Name>.json, .bin and .png
  std::string OutDir;
  MeshVoxelization::VoxelBakeSettings Settings;  // Settings.Source is recorded as given
};

struct BakeSummary {
  std::string Name;
  int Voxels = 0;
  int Parts = 0;
  int Bones = 0;
  int Vertices = 0;
  double Milliseconds = 0;

  // "Humanoid: 3456 voxels, 512 parts, 17 bones, 40000 vertices, 120 ms"
  std::string Line() const;
};

// One whole bake: read the model, bake it, write the body, its buffers and its texture. Throws
// BakeError naming the file and what is wrong.
class VoxelBakeJob {
 public:
  static BakeSummary Run(const BakeRequest& request);
};

}  // namespace VoxelBake
