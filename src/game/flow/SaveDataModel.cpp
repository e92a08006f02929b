/*
 * Writes the three progress values to the log as a single line, without changing the model.
 */
#include "game/flow/SaveDataModel.h"

#include "engine/core/Log.h"

namespace Game {

void SaveDataModel::Log(const SaveDataModel& model) {
  engine::Log::Info(engine::Str("[SaveDataModel] LevelIndex: ", model.LevelIndex, ", ClearedLevelNum: ",
                                model.ClearedLevelNum, ", SeMuted: ", model.SeMuted));
}

}  // namespace Game
