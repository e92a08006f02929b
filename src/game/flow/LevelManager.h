#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace Game {

class LevelBase;
class LevelListAsset;

// Holds the level list chosen for this run and the index of the current level, and places a
// copy of that level's template under the level root on every load. The list repeats.
class LevelManager : public engine::Component {
 public:
  static constexpr const char* DEFAULT_LEVEL_LIST_NAME = "LevelList_20230614_50_3";
  static constexpr const char* LEVEL_RESOURCE_FOLDER = "Levels/";

  // Authored.
  engine::Ref<engine::GameObject> _levelRoot;
  // A list name that wins over the A/B parameter (for trying a list while authoring).
  std::string _levelListName;

  // Picks the list named by the A/B parameters, falling back to the default list. False, after
  // the error "invalid level list name", when neither can be loaded.
  bool SetLevelList();
  void SetInitialLevelIndex(int index) { _currentLevelIndex = index; }
  // Replaces the placed level by a copy of the one at the current index (wrapped into the list).
  void LoadLevel();
  void NextLevel();
  void JumpLevel(int index);

  LevelBase* CurrentLevel() const { return _currentLevel.Get(); }
  int CurrentLevelIndex() const { return _currentLevelIndex; }
  const LevelListAsset* LevelList() const { return _levelList.get(); }

 private:
  engine::Ref<LevelBase> _currentLevel;
  int _currentLevelIndex = 0;
  std::shared_ptr<LevelListAsset> _levelList;
};

}  // namespace Game
