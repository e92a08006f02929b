#pragma once
#include <memory>
#include <string>

#include "game/fighters/FacialExpressionTypes.h"

namespace engine {
class Texture;
}

namespace MeshVoxelization {

// One face: its type and the picture drawn on the head for it.
struct FacialExpressionInfo {
  FacialExpressionTypes FacialExpressionType = FacialExpressionTypes::Default;
  std::string FacialExpressionTexture;  // resource path of the picture (".png")
  // Read from FacialExpressionTexture when the controller wakes; may also be handed in directly.
  std::shared_ptr<const engine::Texture> Texture;
};

}  // namespace MeshVoxelization
