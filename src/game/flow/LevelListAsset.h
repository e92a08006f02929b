#pragma once
#include <memory>
#include <string>
#include <vector>

#include "game/fighters/Constants.h"
#include "game/flow/LevelData.h"

namespace engine {
class Assets;
class Material;
}  // namespace engine

namespace Game {

// An ordered level list with the skies and boss colourings that go with it, authored under
// "LevelList/". Skies are named by resource path ("Skies/Dusk"); an empty override slot means
// the default sky.
class LevelListAsset {
 public:
  static constexpr const char* RESOURCE_FOLDER = "LevelList/";

  // Authored.
  bool ContainsBossLevel = false;
  std::string DefaultSkyboxMaterial;
  std::vector<LevelData> LevelDataList;
  std::vector<std::string> OverrideSkyboxMaterials;
  std::vector<Constants::CharacterColorings> BossColorings;

  // The list at "LevelList/" + listName with its skies made, or nothing (the reason is logged)
  // when there is none, it holds no level, or a sky it names is missing.
  static std::shared_ptr<LevelListAsset> Load(engine::Assets& assets, const std::string& listName);

  // The materials of the default sky and of each override slot (nullptr: an empty slot).
  void SetSkyboxMaterials(std::shared_ptr<engine::Material> defaultSky,
                          std::vector<std::shared_ptr<engine::Material>> overrides);

  std::vector<std::string> GetLevelNames() const;
  // The override sky at skyboxIndex modulo the number of overrides when that slot is filled,
  // else the default sky.
  std::shared_ptr<engine::Material> GetSkyboxMaterial(int skyboxIndex) const;
  // The entry at index, wrapped into the list (so a stale saved index still names a level).
  const LevelData& GetLevelData(int index) const;
  int Count() const { return static_cast<int>(LevelDataList.size()); }
  // index modulo the list length, never negative.
  int WrapIndex(int index) const;

 private:
  std::shared_ptr<engine::Material> _defaultSkybox;
  std::vector<std::shared_ptr<engine::Material>> _overrideSkyboxes;
};

}  // namespace Game
