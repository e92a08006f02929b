#include "game/flow/FlowTypes.h"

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
  engine::RegisterEnum<C>({{"Purple", C::Purple}, {"Red", C::Red}, {"Blue", C::Blue}, {"Green", C::Green}, {"Yellow", C::Yellow}});
  engine::RegisterType<LevelData>("Game::LevelData")
      .Field("Level", &LevelData::Level)
      .Field("ReinforceRate", &LevelData::ReinforceRate);
  engine::RegisterType<LevelListAsset>("Game::LevelListAsset")
      .Field("ContainsBossLevel", &LevelListAsset::ContainsBossLevel)
      .Field("DefaultSkyboxMaterial", &LevelListAsset::DefaultSkyboxMaterial)
      .Field("LevelDataList", &LevelListAsset::LevelDataList)
      .Field("OverrideSkyboxMaterials", &LevelListAsset::OverrideSkyboxMaterials)
      .Field("BossColorings", &LevelListAsset::BossColorings);
  engine::RegisterType<SkyboxAsset>("Game::SkyboxAsset")
      .Field("TopColor", &SkyboxAsset::TopColor)
      .Field("HorizonColor", &SkyboxAsset::HorizonColor)
      .Field("BottomColor", &SkyboxAsset::BottomColor)
      .Field("Exponent", &SkyboxAsset::Exponent);
  engine::RegisterType<LevelManager>("Game::LevelManager")
      .Field("_levelRoot", &LevelManager::_levelRoot)
      .Field("_levelListName", &LevelManager::_levelListName);
  engine::RegisterType<NameReader>("Game::NameReader").Field("_csvFile", &NameReader::_csvFile);
}

}  // namespace Game
