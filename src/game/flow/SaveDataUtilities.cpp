/*
 * Moves progress records between memory and the shared stored settings as JSON text, flushing to
 * disk after each write or delete.
 */
#include "game/flow/SaveDataUtilities.h"

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"

namespace Game {

bool SaveDataUtilities::TryLoad(const std::string& key, SaveDataModel& model) {
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  const std::string text = settings.GetString(key);
  if (text.empty()) return false;
  // Parsed into a separate record, so a failed read leaves the caller's model untouched.
  SaveDataModel read;
  std::string error;
  if (engine::JsonRecord::Read(text, read, error)) {
    model = read;
    return true;
  }
  // Done before returning false, because the caller then saves a new record under the same key and
  // would overwrite the old text.
  const std::string asideKey = settings.KeepAside(key, text);
  engine::Log::Error("[SaveDataUtilities.TryLoad] stored record under '" + key + "' is unreadable (" + error +
                     "); kept under '" + asideKey + "' and starting from a new record");
  return false;
}

bool SaveDataUtilities::Save(const std::string& key, const SaveDataModel& model) {
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  settings.SetString(key, engine::JsonRecord::Write(model));
  return settings.Save();
}

void SaveDataUtilities::Delete(const std::string& key) {
  engine::StoredSettings& settings = engine::StoredSettings::Shared();
  settings.DeleteKey(key);
  settings.Save();
}

}  // namespace Game
