#pragma once
#include <stdexcept>

namespace VoxelBake {

// A model or a setting that cannot be baked; the message names the file and what is missing.
class BakeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace VoxelBake
