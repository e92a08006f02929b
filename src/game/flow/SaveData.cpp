/*
 * Binds the progress record to its one fixed key; Load returns null for an absent or unreadable
 * record, and the caller supplies the defaults.
 */
#include "game/flow/SaveData.h"

#include "game/flow/SaveDataUtilities.h"

namespace Game {

std::shared_ptr<SaveData> SaveData::Load() {
  SaveDataModel model;
  if (!SaveDataUtilities::TryLoad(SAVE_DATA_KEY, model)) return nullptr;
  return std::make_shared<SaveData>(model);
}

void SaveData::Delete() { SaveDataUtilities::Delete(SAVE_DATA_KEY); }

bool SaveData::Save() const { return SaveDataUtilities::Save(SAVE_DATA_KEY, _saveDataModel); }

}  // namespace Game
