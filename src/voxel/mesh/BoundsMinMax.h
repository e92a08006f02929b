/*
 * Stores two integers as given, without checking that Min is at most Max.
 */
#pragma once

namespace MeshVoxelization {

struct BoundsMinMax {
  int Min = 0;
  int Max = 0;

  BoundsMinMax() = default;
  BoundsMinMax(int min, int max) : Min(min), Max(max) {}
};

}  // namespace MeshVoxelization
