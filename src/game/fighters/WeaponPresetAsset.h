#pragma once
#include <string>
#include <vector>

#include "game/fighters/Constants.h"

namespace Game {

// One weapon kind with the arm swings that suit it.
struct WeaponPreset {
  Constants::WeaponTypes WeaponType = Constants::WeaponTypes::None;
  std::string WeaponBase;  // template resource path
  std::string _leftHandIKTargetMoveBehaviourAsset;   // data asset resource path
  std::string _rightHandIKTargetMoveBehaviourAsset;  // data asset resource path
};

// The catalogue of weapon kinds. Fighters take their weapons from their own templates; this
// list is kept for the designers' overview.
struct WeaponPresetAsset {
  std::vector<WeaponPreset> _weaponPresets;
  const std::vector<WeaponPreset>& WeaponPresets() const { return _weaponPresets; }
};

}  // namespace Game
