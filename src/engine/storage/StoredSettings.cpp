/*
 * Keeps text settings in one SQLite table with a full copy in memory. Open loads every row into
 * stored_, and the setters only record changes in pending_ or, for DeleteAll, in clearAll_. Lookup
 * answers from those layers, newest first, without touching the database. Save replays the changes
 * in one transaction and folds them into stored_ only after the commit, so stored_ keeps matching
 * what this object last read or wrote. Numbers are stored as text and parsed again on each read.
 */
#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/SqliteFile.h"

namespace engine {

namespace {

using OpenResult = SqliteFile::Result;

std::string ErrorText(sqlite3* db, int rc) { return SqliteFile::ErrorText(db, rc); }

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

using Statement = SqliteStatement;

std::string ColumnText(sqlite3_stmt* stmt, int col) {
  // The text is fetched before its length because that call may convert the value, which settles
  // the byte count. Using the length keeps embedded zero bytes, and a NULL column reads as an
  // empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  const int len = sqlite3_column_bytes(stmt, col);
  return text ? std::string(text, static_cast<std::size_t>(len)) : std::string();
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // The length is passed because a string_view need not end in a zero byte, and SQLITE_TRANSIENT
  // makes SQLite take its own copy.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Opens the database and reads every setting. Corrupt means the file exists but is not a
// settings database we can read; anything else that goes wrong is Failed.
OpenResult TryOpen(const std::string& path, sqlite3*& db, std::map<std::string, std::string, std::less<>>& rows,
                   std::string& reason) {
  OpenResult checked = SqliteFile::OpenChecked(path, {{"settings", "key, value"}}, db, reason);
  // OpenChecked has already closed the connection and set `db` to null here; past this line
  // closing falls to `fail`.
  if (checked != OpenResult::Ok) return checked;
  auto fail = [&](int code) {
    reason = ErrorText(db, code);
    sqlite3_close_v2(db);
    db = nullptr;
    return SqliteFile::IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
  };
  int rc = SQLITE_OK;
  // WAL is stored in the file; synchronous is per connection, and FULL makes each commit
  // survive a power cut, not just a killed process.
  if ((rc = Exec(db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if ((rc = Exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
  if ((rc = Exec(db,
                 "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value TEXT NOT NULL) "
                 "WITHOUT ROWID")) != SQLITE_OK)
    return fail(rc);
  Statement select(db, "SELECT key, value FROM settings");
  if (select.prepareResult() != SQLITE_OK) return fail(select.prepareResult());
  // Open may call this twice with the same map, and a first pass that hit damage midway leaves the
  // rows read so far.
  rows.clear();
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW)
    rows.insert_or_assign(ColumnText(select.get(), 0), ColumnText(select.get(), 1));
  // The loop also ends on an error, so anything but SQLITE_DONE means the rows are incomplete and
  // must not be used.
  if (rc != SQLITE_DONE) return fail(rc);
  return OpenResult::Ok;
}

}  // namespace

std::unique_ptr<StoredSettings> StoredSettings::Open(const std::string& folder, std::string& error) {
  if (!DataFolder::Ensure(folder, error)) return nullptr;
  // The constructor is private, so make_unique cannot be used. From here on each early return
  // destroys the object, and its destructor releases whatever was opened.
  std::unique_ptr<StoredSettings> s(new StoredSettings());
  s->folder_ = folder;
  s->path_ = (std::filesystem::path(folder) / kFileName).string();
  std::string reason;
  OpenResult result = TryOpen(s->path_, s->db_, s->stored_, reason);
  // Only one replacement is tried. If the new file cannot be opened either, whatever the reason,
  // the check below reports it.
  if (result == OpenResult::Corrupt) {
    std::string aside;
    if (!SqliteFile::KeepAside(s->path_, aside, error)) return nullptr;
    Log::Error(Str("[StoredSettings] ", s->path_, " is corrupt (", reason, "); kept it as ", aside,
                   " and started with empty settings"));
    result = TryOpen(s->path_, s->db_, s->stored_, reason);
  }
  if (result != OpenResult::Ok) {
    error = Str("cannot open settings database ", s->path_, ": ", reason);
    return nullptr;
  }
  const char* upsert = "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
  // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused; both live
  // until the destructor and serve every Save.
  int rc = sqlite3_prepare_v3(s->db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &s->upsert_, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v3(s->db_, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                            &s->erase_, nullptr);
  if (rc != SQLITE_OK) {
    error = Str("cannot open settings database ", s->path_, ": ", ErrorText(s->db_, rc));
    return nullptr;
  }
  return s;
}

std::unique_ptr<StoredSettings> StoredSettings::InMemory() { return std::unique_ptr<StoredSettings>(new StoredSettings()); }

StoredSettings& StoredSettings::Shared() {
  // Closing at exit may log; make sure the log was set up first, so it is torn down after us.
  Log::MinimumLevel();
  static std::unique_ptr<StoredSettings> shared;
  const std::string folder = DataFolder::Path();
  // The folder is compared on every call, which is how an override set later takes effect.
  if (!shared || shared->folder_ != folder) {
    shared.reset();  // saves what the previous folder's settings still hold
    std::string error;
    shared = Open(folder, error);
    if (!shared) {
      Log::Error(Str("[StoredSettings] ", error, "; settings will not be kept after this run"));
      shared = InMemory();
      // Records the folder although nothing was opened there, so the next call finds a match and
      // does not try to open and log the failure again.
      shared->folder_ = folder;
    }
  }
  return *shared;
}

StoredSettings::~StoredSettings() {
  // In-memory settings skip Save, which would only log a warning. After a failed Open pending_ is
  // still empty, so nothing is written.
  if (db_ && hasUnsavedChanges()) Save();
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  sqlite3_close_v2(db_);
}

// A pending entry wins even when it is nullopt, which hides the stored value of a deleted key.
// After DeleteAll, stored_ is ignored: with volume=5 and lang=en stored, DeleteAll and then SetInt
// of volume to 7 gives 7 for volume and nothing for lang.
std::optional<std::string> StoredSettings::Lookup(std::string_view key) const {
  if (auto it = pending_.find(key); it != pending_.end()) return it->second;
  if (clearAll_) return std::nullopt;
  if (auto it = stored_.find(key); it != stored_.end()) return it->second;
  return std::nullopt;
}

// One entry per key, so the last change before a Save wins. The key is copied into a string only
// when it is new.
void StoredSettings::Put(std::string_view key, std::optional<std::string> value) {
  auto it = pending_.find(key);
  if (it == pending_.end())
    pending_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<std::string> v = Lookup(key);
  return v ? *v : std::string(defaultValue);
}

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
  std::optional<std::string> v = Lookup(key);
  if (!v) return defaultValue;
  int out = 0;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // The whole text must be consumed: "12abc" parses as 12 but stops early, so the default is used.
  // Empty text and values too large for int, such as 99999999999, set `ec` instead.
  if (ec != std::errc() || end != v->data() + v->size()) {
    Log::Warning(Str("[StoredSettings] GetInt - \"", key, "\" holds \"", *v, "\", not an integer; using ", defaultValue));
    return defaultValue;
  }
  return out;
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
  std::optional<std::string> v = Lookup(key);
  if (!v) return defaultValue;
  float out = 0.0f;
  auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), out);
  // Same whole-text rule as GetInt: "0,5" stops after the 0 and gives the default, while "3"
  // written by SetInt reads as 3.
  if (ec != std::errc() || end != v->data() + v->size()) {
    Log::Warning(Str("[StoredSettings] GetFloat - \"", key, "\" holds \"", *v, "\", not a number; using ", defaultValue));
    return defaultValue;
  }
  return out;
}

void StoredSettings::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
void StoredSettings::SetInt(std::string_view key, int value) { Put(key, std::to_string(value)); }
void StoredSettings::SetFloat(std::string_view key, float value) { Put(key, ToText(value)); }
bool StoredSettings::HasKey(std::string_view key) const { return Lookup(key).has_value(); }
// Recorded even when the key does not exist; the DELETE then matches no row.
void StoredSettings::DeleteKey(std::string_view key) { Put(key, std::nullopt); }

std::string StoredSettings::KeepAside(std::string_view key, std::string_view text) {
  std::string aside = Str(key, kUnreadableSuffix);
  // HasKey sees unsaved changes as well, so two texts kept under one key before a successful Save
  // still get different names. Numbering starts at 2 because the first copy has none.
  for (int n = 2; HasKey(aside); ++n) aside = Str(key, kUnreadableSuffix, "-", n);
  SetString(aside, text);
  // Writes all other pending changes too. If it fails, the copy stays pending like any other
  // change.
  Save();
  return aside;
}

void StoredSettings::DeleteAll() {
  // Earlier changes are void once everything is deleted; those made afterwards gather in pending_
  // and apply on top of the clearing.
  pending_.clear();
  clearAll_ = true;
}

bool StoredSettings::Save() {
  if (!hasUnsavedChanges()) return true;
  if (!db_) {
    Log::Warning("[StoredSettings] Save - settings are in memory only; nothing was written");
    return false;
  }
  // IMMEDIATE takes the write lock up front, so waiting for another connection happens here and
  // not partway through the changes.
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  // Must come before the loop, because what is in pending_ was set after DeleteAll and would be
  // wiped otherwise.
  if (rc == SQLITE_OK && clearAll_) rc = Exec(db_, "DELETE FROM settings");
  for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
    sqlite3_stmt* stmt = it->second ? upsert_ : erase_;
    BindText(stmt, 1, it->first);
    if (it->second) BindText(stmt, 2, *it->second);
    rc = sqlite3_step(stmt);
    // A finished step reports SQLITE_DONE, which is turned into SQLITE_OK so that the loop
    // condition lets the next change through.
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    // A statement must be reset before it can be bound again for the next key; clearing the
    // bindings then drops SQLite's copies of the text.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    // Copied before ROLLBACK, which would replace the connection's last error.
    const std::string reason = ErrorText(db_, rc);
    // Autocommit is on when BEGIN itself failed or SQLite has already rolled back by itself; there
    // is then no transaction to undo.
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    Log::Error(Str("[StoredSettings] Save - could not write ", path_, ": ", reason));
    return false;
  }
  // Memory follows only after the commit and in the same order as the SQL: first the clearing,
  // then each change. The values can be moved out because pending_ is emptied right after.
  if (clearAll_) stored_.clear();
  for (auto& [key, value] : pending_) {
    if (value)
      stored_.insert_or_assign(key, std::move(*value));
    else if (auto it = stored_.find(key); it != stored_.end())
      stored_.erase(it);
  }
  pending_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace engine
