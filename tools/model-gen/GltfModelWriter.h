#pragma once
#include <string>

#include "ModelDescription.h"

namespace ModelGen {

// Writes a model as one binary glTF 2.0 file (.glb) with its texture embedded as PNG.
class GltfModelWriter {
 public:
  // Returns an empty string on success, otherwise what went wrong.
  static std::string Write(const ModelDescription& model, const std::string& path);
};

}  // namespace ModelGen
