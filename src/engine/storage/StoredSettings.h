#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Key-value settings that outlive the process, kept in "settings.sqlite3" in a data folder.
// Reads come from memory; changes are kept in memory until Save, which commits them in one
// transaction and returns once they are on disk (a kill right after Save loses nothing).
// Pending changes are also saved when the settings are closed.
class StoredSettings {
 public:
  static constexpr const char* kFileName = "settings.sqlite3";

  // Opens, or creates, the settings in `folder` (created when missing). A file that is not a
  // readable settings database is kept aside as "settings.sqlite3.corrupt-<n>" and replaced by
  // an empty one, with one error line in the log. Returns nothing, with one line in `error`,
  // when the folder or the database cannot be opened.
  static std::unique_ptr<StoredSettings> Open(const std::string& folder, std::string& error);

  // Settings that live in memory only; Save reports failure. Used when no folder can be opened.
  static std::unique_ptr<StoredSettings> InMemory();

  // The settings of DataFolder::Path(), opened on first use and reopened when the folder
  // changes (so do not keep the reference across DataFolder::SetOverride). When they cannot be
  // opened the reason is logged and values live in memory only.
  static StoredSettings& Shared();

  ~StoredSettings();
  StoredSettings(const StoredSettings&) = delete;
  StoredSettings& operator=(const StoredSettings&) = delete;

  // A value stored as other text than the asked type reads as the default, with a warning.
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Keeps a stored text that cannot be used (an unreadable record) where nothing overwrites it:
  // under the first free key of key + ".unreadable", key + ".unreadable-2", key + ".unreadable-3"
  // and so on, saved at once. Returns the key it used.
  static constexpr const char* kUnreadableSuffix = ".unreadable";
  std::string KeepAside(std::string_view key, std::string_view text);

  // Writes every change made so far; true once they are durable. On failure the changes stay
  // pending (a later Save retries them) and the reason is logged.
  bool Save();

  bool persistent() const { return db_ != nullptr; }
  bool hasUnsavedChanges() const { return clearAll_ || !pending_.empty(); }
  // The database file, empty for in-memory settings.
  const std::string& filePath() const { return path_; }

 private:
  StoredSettings() = default;
  std::optional<std::string> Lookup(std::string_view key) const;
  void Put(std::string_view key, std::optional<std::string> value);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  std::string path_;
  std::string folder_;
  // What is on disk, and what was changed since the last Save (nullopt: deleted).
  std::map<std::string, std::string, std::less<>> stored_;
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
  bool clearAll_ = false;
};

}  // namespace engine
