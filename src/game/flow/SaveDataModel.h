/*
 * Defines the progress record and the field table through which JsonRecord reads and writes it.
 */
#pragma once
#include <tuple>

#include "engine/storage/JsonRecord.h"

namespace Game {

// The player's progress as stored: members in this order, {"LevelIndex":3,"ClearedLevelNum":53,"SeMuted":true}.
struct SaveDataModel {
  int LevelIndex = 0;
  // Kept apart from LevelIndex, which can be lower.
  int ClearedLevelNum = 0;
  bool SeMuted = false;

  SaveDataModel() = default;
  SaveDataModel(int levelIndex, int clearedLevelNum, bool seMuted)
      : LevelIndex(levelIndex), ClearedLevelNum(clearedLevelNum), SeMuted(seMuted) {}

  // The names are the stored keys: renaming one cuts it off from existing saves.
  static constexpr auto Fields() {
    return std::tuple{engine::JsonField{"LevelIndex", &SaveDataModel::LevelIndex},
                      engine::JsonField{"ClearedLevelNum", &SaveDataModel::ClearedLevelNum},
                      engine::JsonField{"SeMuted", &SaveDataModel::SeMuted}};
  }

  static void Log(const SaveDataModel& model);
};

}  // namespace Game
