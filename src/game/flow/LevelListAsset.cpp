/*
 * Loads a level list, turns the sky paths it names into materials, and answers lookups by index.
 * Load either returns a complete list or nothing, so callers never see one with a named sky
 * missing. Lookups wrap their index, which lets progress counters run past the end of the list.
 */
#include "game/flow/LevelListAsset.h"

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "game/flow/SkyboxAsset.h"

namespace Game {

namespace {
std::shared_ptr<engine::Material> LoadSky(engine::Assets& assets, const std::string& path) {
  auto sky = assets.LoadData<SkyboxAsset>(path);
  if (!sky) return nullptr;
  auto material = sky->CreateMaterial();
  material->name = path;
  return material;
}
}  // namespace

std::shared_ptr<LevelListAsset> LevelListAsset::Load(engine::Assets& assets, const std::string& listName) {
  const std::string path = RESOURCE_FOLDER + listName;
  // An empty name would leave just the folder as the path. SetLevelList reacts to the empty result
  // by trying the default list.
  if (listName.empty() || !assets.Exists(path)) return nullptr;
  auto authored = assets.LoadData<LevelListAsset>(path);
  if (!authored) return nullptr;
  if (authored->LevelDataList.empty()) {
    engine::Log::Error("[LevelListAsset.Load] " + path + " holds no level");
    return nullptr;
  }
  // The materials are stored in a copy, which leaves the object returned by LoadData as it was
  // authored.
  auto list = std::make_shared<LevelListAsset>(*authored);
  std::shared_ptr<engine::Material> defaultSky;
  // An empty path is allowed and leaves the default sky null; a path that fails to load rejects
  // the whole list.
  if (!list->DefaultSkyboxMaterial.empty() && !(defaultSky = LoadSky(assets, list->DefaultSkyboxMaterial))) return nullptr;
  std::vector<std::shared_ptr<engine::Material>> overrides;
  for (const std::string& skyPath : list->OverrideSkyboxMaterials) {
    std::shared_ptr<engine::Material> sky;
    if (!skyPath.empty() && !(sky = LoadSky(assets, skyPath))) return nullptr;
    // Empty slots are pushed as null to keep positions in step with the authored list:
    // {"Skies/Dusk", ""} gives {Dusk, null}.
    overrides.push_back(std::move(sky));
  }
  list->SetSkyboxMaterials(std::move(defaultSky), std::move(overrides));
  return list;
}

void LevelListAsset::SetSkyboxMaterials(std::shared_ptr<engine::Material> defaultSky,
                                        std::vector<std::shared_ptr<engine::Material>> overrides) {
  _defaultSkybox = std::move(defaultSky);
  _overrideSkyboxes = std::move(overrides);
}

std::vector<std::string> LevelListAsset::GetLevelNames() const {
  std::vector<std::string> names;
  names.reserve(LevelDataList.size());
  for (const LevelData& d : LevelDataList) names.push_back(d.Level);
  return names;
}

std::shared_ptr<engine::Material> LevelListAsset::GetSkyboxMaterial(int skyboxIndex) const {
  // A list without override slots simply keeps the default sky.
  if (_overrideSkyboxes.empty()) return _defaultSkybox;
  const int n = static_cast<int>(_overrideSkyboxes.size());
  // Adding n before the second modulo handles negative indices: for -1 and n = 3, -1 % 3 is -1,
  // plus 3 is 2, so the last slot is used.
  const auto& sky = _overrideSkyboxes[static_cast<std::size_t>(((skyboxIndex % n) + n) % n)];
  return sky ? sky : _defaultSkybox;
}

int LevelListAsset::WrapIndex(int index) const {
  const int n = Count();
  // Avoids a modulo by zero on an empty list.
  if (n == 0) return 0;
  return ((index % n) + n) % n;
}

const LevelData& LevelListAsset::GetLevelData(int index) const {
  // The list must hold at least one level, which Load guarantees for the lists it returns. The
  // reference points into LevelDataList and is valid only while that vector is alive and
  // unchanged.
  return LevelDataList[static_cast<std::size_t>(WrapIndex(index))];
}

}  // namespace Game
