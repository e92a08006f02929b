#pragma once
#include <memory>

#include "game/flow/SaveDataModel.h"

namespace Game {

// The player's progress, kept in the stored settings and written to disk on every save.
class SaveData {
 public:
  static constexpr const char* SAVE_DATA_KEY = "Orvane.HyperCasual.Crumbleduel.SaveData";

  explicit SaveData(SaveDataModel model) : _saveDataModel(model) {}

  // The stored progress, or nothing when nothing usable is stored.
  static std::shared_ptr<SaveData> Load();
  static void Delete();

  SaveDataModel& Model() { return _saveDataModel; }
  const SaveDataModel& Model() const { return _saveDataModel; }

  bool Save() const;
  void Log() const { SaveDataModel::Log(_saveDataModel); }

 private:
  SaveDataModel _saveDataModel;
};

}  // namespace Game
