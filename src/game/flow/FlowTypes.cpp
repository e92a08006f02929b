/*
 * Ties the names used in authored content to the flow's members and enum values, and installs the
 * loaders for skies, level lists and opponent names. The strings are a contract with the data
 * files: renaming one here means changing the content as well. The path loaders answer with an
 * empty string for success and a message for failure.
 */
#include "game/flow/FlowTypes.h"

#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "game/fighters/Constants.h"
#include "game/flow/DebugMenuCustom.h"
#include "game/flow/LevelData.h"
#include "game/flow/LevelListAsset.h"
#include "game/flow/LevelManager.h"
#include "game/flow/NameReader.h"
#include "game/flow/SkyboxAsset.h"

namespace Game {

void RegisterFlowTypes() {
  engine::RegisterType<DebugMenuCustom>("Game::DebugMenuCustom");
  using C = Constants::CharacterColorings;
  // Boss colourings in a level list are written with these names.
  engine::RegisterEnum<C>({{"Purple", C::Purple}, {"Red", C::Red}, {"Blue", C::Blue}, {"Green", C::Green}, {"Yellow", C::Yellow}});
  engine::RegisterType<LevelData>("Game::LevelData")
      .Field("Level", &LevelData::Level)
      .Field("ReinforceRate", &LevelData::ReinforceRate);
  engine::RegisterType<LevelListAsset>("Game::LevelListAsset")
      .Field("ContainsBossLevel", &LevelListAsset::ContainsBossLevel)
      .Path("DefaultSkyboxMaterial", &LevelListAsset::DefaultSkyboxMaterial)
      .Field("LevelDataList", &LevelListAsset::LevelDataList)
      .Path("OverrideSkyboxMaterials", &LevelListAsset::OverrideSkyboxMaterials)
      .Field("BossColorings", &LevelListAsset::BossColorings);
  engine::RegisterType<SkyboxAsset>("Game::SkyboxAsset")
      .Field("TopColor", &SkyboxAsset::TopColor)
      .Field("HorizonColor", &SkyboxAsset::HorizonColor)
      .Field("BottomColor", &SkyboxAsset::BottomColor)
      .Field("Exponent", &SkyboxAsset::Exponent);
  // The folder and extension are given here because _levelListName holds a bare list name;
  // LevelListAsset::Load adds the folder itself.
  engine::RegisterType<LevelManager>("Game::LevelManager")
      .Field("_levelRoot", &LevelManager::_levelRoot)
      .Path("_levelListName", &LevelManager::_levelListName, ".json", LevelListAsset::RESOURCE_FOLDER);
  engine::ContentLoaders& loaders = engine::ContentLoaders::Global();
  loaders.AddDataAssets<SkyboxAsset>("sky", "Skies");
  // A list loads with its skies; the levels it names are placed later, one by one, so a name
  // that matches no level template is caught here.
  loaders.AddPath("level list", "LevelList", [](engine::Assets& assets, const std::string& path) {
    // Load expects the bare name, so the folder and then the extension are cut off:
    // "LevelList/A.json" becomes "A.json" and then "A". The path must therefore start with the
    // folder and end in ".json".
    const std::string name = path.substr(std::string_view(LevelListAsset::RESOURCE_FOLDER).size());
    auto list = LevelListAsset::Load(assets, name.substr(0, name.size() - std::string_view(".json").size()));
    // Load can refuse a list for a reason of its own, such as holding no level, so a general
    // message stands in when the assets report no error.
    if (!list) return assets.lastError().empty() ? path + ": not a loadable level list" : assets.lastError();
    for (std::size_t i = 0; i < list->LevelDataList.size(); ++i) {
      const std::string level = std::string(LevelManager::LEVEL_RESOURCE_FOLDER) + list->LevelDataList[i].Level;
      // Checks that the file exists without placing the level. The first miss ends the check, and
      // the index in the message counts from 0.
      if (!assets.Exists(level))
        return path + ": LevelDataList[" + std::to_string(i) + "].Level: '" + level + "' names no file below the content root";
    }
    return std::string();
  });
  loaders.AddPath("opponent names", "Names", [](engine::Assets& assets, const std::string& path) {
    // A failed load and an empty file are told apart: the first returns the assets' error, the
    // second its own message.
    auto text = assets.LoadText(path, "");
    return !text ? assets.lastError() : text->empty() ? path + ": holds no name" : std::string();
  });
  engine::RegisterType<NameReader>("Game::NameReader").Path("_csvFile", &NameReader::_csvFile, ".csv");
}

}  // namespace Game
