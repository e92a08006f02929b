/*
 * Chooses the level list, keeps the current index and swaps the placed level under the root.
 * SetLevelList has to succeed before LoadLevel can place anything. NextLevel and JumpLevel move
 * the index alone; the level on screen changes at the following LoadLevel.
 */
#include "game/flow/LevelManager.h"

#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/ABTestParameters.h"
#include "game/flow/LevelListAsset.h"
#include "game/match/LevelBase.h"
#include "utilities/ServiceLocator.h"

namespace Game {

bool LevelManager::SetLevelList() {
  std::string name = ABTestParameters::DEFAULT_LEVEL_TABLE_NAME;
  if (auto* parameters = Utilities::ServiceLocator::Resolve<ABTestParameters>()) name = parameters->LevelTableName();
  // The authored name is applied last and so wins over the A/B value, which in turn wins over the
  // built-in default.
  if (!_levelListName.empty()) name = _levelListName;
  engine::Assets& assets = scene().EnsureSystem<engine::Assets>();
  _levelList = LevelListAsset::Load(assets, name);
  if (!_levelList) {
    // The warning is skipped when the default itself was asked for, since there is no other list
    // to switch to.
    if (name != DEFAULT_LEVEL_LIST_NAME)
      engine::Log::Warning("[LevelManger] SetLevelList - no level list '" + name + "', using the default list");
    _levelList = LevelListAsset::Load(assets, DEFAULT_LEVEL_LIST_NAME);
  }
  if (!_levelList) {
    engine::Log::Exception("invalid level list name");
    return false;
  }
  return true;
}

void LevelManager::LoadLevel() {
  engine::GameObject* root = _levelRoot.Get();
  // Returning before the clean-up leaves a level that is already placed untouched.
  if (!root || !_levelList) {
    engine::Log::Error("[LevelManger] LoadLevel - no level root or level list");
    return;
  }
  // The old level's components must be gone before the new level's are created.
  std::vector<engine::Transform*> children = root->transform().children();
  // The loop walks a copy of the child list, so destroying a child cannot disturb the iteration.
  for (engine::Transform* child : children) scene().DestroyImmediate(child->gameObject());
  // Cleared before placing, so CurrentLevel() gives null rather than the old level if the template
  // cannot be placed.
  _currentLevel.Reset();

  engine::Log::Info(engine::Str("[LevelManger] LoadLevel - level index: ", _currentLevelIndex,
                                ", level count: ", _levelList->Count()));
  // The wrapped value is stored back, so CurrentLevelIndex() is in range after a load: 52 in a
  // list of 50 becomes 2. The log line above still shows the raw index.
  _currentLevelIndex = _levelList->WrapIndex(_currentLevelIndex);
  const std::string path = std::string(LEVEL_RESOURCE_FOLDER) + _levelList->GetLevelData(_currentLevelIndex).Level;
  engine::GameObject* copy = scene().EnsureSystem<engine::Assets>().Instantiate(path, &root->transform());
  if (!copy) {
    engine::Log::Error("[LevelManger] LoadLevel - cannot place " + path);
    return;
  }
  _currentLevel = engine::Ref<LevelBase>(copy->GetComponent<LevelBase>());
  // The copy stays in the scene even when it has no LevelBase; callers see this as a null
  // CurrentLevel().
  if (!_currentLevel) engine::Log::Error("[LevelManger] LoadLevel - " + path + " carries no level");
  engine::Log::Info("[LevelManger] LoadLevel - current level obj name: " + copy->name());
}

void LevelManager::NextLevel() {
  if (!_levelList) return;
  // After the last level the index returns to the first: with 50 levels, 49 + 1 wraps to 0.
  _currentLevelIndex = _levelList->WrapIndex(_currentLevelIndex + 1);
  engine::Log::Info(engine::Str("[LevelManger] NextLevel - level index: ", _currentLevelIndex,
                                ", level count: ", _levelList->Count()));
}

void LevelManager::JumpLevel(int index) {
  // Stored as given, even if negative or past the end, because LoadLevel wraps it. This also lets
  // a jump be set before a list is chosen.
  _currentLevelIndex = index;
  engine::Log::Info(engine::Str("[LevelManger] SetNextLevel - level index: ", index,
                                ", level count: ", _levelList ? _levelList->Count() : 0));
}

}  // namespace Game
