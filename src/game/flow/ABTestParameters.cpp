/*
 * Keeps a fixed table of A/B test entries and turns the groups drawn for this installation into
 * plain strings. The constructor fills the table, the service framework assigns the groups from
 * it, and InitializeParameters then copies the results out; until that call the strings hold their
 * defaults. One shared object serves every type it is registered under.
 */
#include "game/flow/ABTestParameters.h"

#include "engine/core/Log.h"
#include "utilities/ServiceLocator.h"

namespace Game {

ABTestParameters::ABTestParameters() {
  // The enum value is both the array index and the id stored in the entry. Slots with no
  // assignment below, such as 2, 3 and ConnectionTimeCheck (8), stay empty optionals.
  auto slot = [this](ABTest t) -> std::optional<AbTestEntry>& { return _abTestEntries[static_cast<std::size_t>(t)]; };
  slot(ABTest::LevelTable) = AbTestEntry{static_cast<int>(ABTest::LevelTable), "LevelTable", {"LevelList_20230614_50_3"}};
  slot(ABTest::CameraController) = AbTestEntry{static_cast<int>(ABTest::CameraController), "CameraController",
                                                {"Camera_Default", "Camera_20230508", "Camera_20230508_02"}};
  // "NoOverride" is the value that makes LevelModel::BossColoring take the colour from the level
  // list.
  slot(ABTest::BossColor) = AbTestEntry{static_cast<int>(ABTest::BossColor), "BossColor", {"Blue", "NoOverride"}};
}

void ABTestParameters::Register(const std::shared_ptr<ABTestParameters>& parameters, bool allowOverride) {
  // All four registrations hold the same object, so a switch changed later shows through whichever
  // type it was looked up by.
  Utilities::ServiceLocator::Register<ABTestParameters>(parameters, allowOverride);
  Utilities::ServiceLocator::Register<FighterSwitches>(parameters, allowOverride);
  Utilities::ServiceLocator::Register<LevelSwitches>(parameters, allowOverride);
  Utilities::ServiceLocator::Register<UISwitches>(parameters, allowOverride);
}

void ABTestParameters::InitializeParameters(const Orvane::HyperCasual::SystemService& systemService) {
  _levelTableName = systemService.GetTestGroupStringValue(Entry(ABTest::LevelTable), DEFAULT_LEVEL_TABLE_NAME);
  _cameraControllerName =
      systemService.GetTestGroupStringValue(Entry(ABTest::CameraController), DEFAULT_CAMERA_CONTROLLER_NAME);
  _bossColor = systemService.GetTestGroupStringValue(Entry(ABTest::BossColor), DEFAULT_BOSS_COLOR);
  auto line = [](ABTest t, const char* name, const std::string& value) {
    engine::Log::Info(engine::Str("[ABTestParameters.InitializeParameters] ABTest params - ", static_cast<int>(t), ", ",
                                  name, ", ", value));
  };
  line(ABTest::LevelTable, "LevelTableName", _levelTableName);
  line(ABTest::CameraController, "CameraControllerName", _cameraControllerName);
  line(ABTest::BossColor, "BossColor", _bossColor);
}

}  // namespace Game
