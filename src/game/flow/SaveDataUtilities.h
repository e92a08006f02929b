#pragma once
#include <string>

#include "engine/storage/StoredSettings.h"
#include "game/flow/SaveDataModel.h"

namespace Game {

// Progress records in the stored settings, one JSON text per key.
class SaveDataUtilities {
 public:
  // Suffix of the key under which a record that cannot be read is kept aside (the first one; later
  // ones get "-2", "-3" and on, see StoredSettings::KeepAside).
  static constexpr const char* UNREADABLE_SUFFIX = engine::StoredSettings::kUnreadableSuffix;

  // True when the key holds a record. An absent or empty entry holds none. Text that is not a
  // record is not lost: it is logged, kept aside (StoredSettings::KeepAside) and flushed to disk,
  // and the caller starts over as if nothing was stored.
  static bool TryLoad(const std::string& key, SaveDataModel& model);
  // Writes the record under the key and flushes the stored settings to disk.
  static bool Save(const std::string& key, const SaveDataModel& model);
  static void Delete(const std::string& key);
};

}  // namespace Game
