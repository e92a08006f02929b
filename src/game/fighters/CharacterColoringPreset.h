#pragma once
#include <string>

#include "engine/math/Color.h"
#include "game/fighters/CharacterColoringMaterial.h"
#include "game/fighters/Constants.h"

namespace Game {

// The look of one colouring: body material, dust, head block with its faces, name plate colours.
struct CharacterColoringPreset {
  Constants::CharacterColorings Coloring = Constants::CharacterColorings::Purple;
  CharacterColoringMaterial DestructibleVoxelPartsMaterial;
  std::string DestructibleVoxelParticle;  // template resource path
  std::string HeadVoxelProxyBlockPrefab;  // template resource path
  engine::Color NameInnerColor = engine::Color::white();
  engine::Color NameOuterColor = engine::Color::black();
};

}  // namespace Game
