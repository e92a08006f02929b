/*
 * Keeps events, user properties and attribution records in three SQLite tables. The constructor
 * opens the file, creates the tables and, when the file turns out corrupt, sets it aside and tries
 * once more. After that, the write methods turn their parameters into text and pass through
 * Insert, while the read methods each run one ordered SELECT. They share the connection db_, and a
 * null db_ makes writes do nothing and reads return empty lists.
 */
#include "engine/sdk/EventStore.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/SqliteFile.h"

namespace engine {
namespace {

// SQL NULL becomes an empty string. The text is copied because SQLite's pointer is only good until
// the statement steps on or is finalized.
std::string Column(sqlite3_stmt* st, int i) {
  const unsigned char* t = sqlite3_column_text(st, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

namespace {

// These names and column lists repeat the schema in CreateTables, so a change to one needs the
// same change in the other.
const std::vector<SqliteFile::Table> kTables = {{"events", "id, time, name, params"},
                                                {"user_properties", "key, value"},
                                                {"attribution", "id, time, kind, token, params"}};

}  // namespace

EventStore::EventStore(const std::string& path) : path_(path) {
  // An in-memory store has no file to check or to keep aside, so it skips the recovery path.
  if (path == ":memory:") {
    // sqlite3_open can hand back a handle even when it fails, so Close is needed in that case too.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK || !CreateTables()) Close();
    return;
  }
  std::string reason;
  SqliteFile::Result opened = SqliteFile::OpenChecked(path, kTables, db_, reason);
  if (opened == SqliteFile::Result::Ok && !CreateTables()) {
    // A table name taken by something we cannot use, or pages the check did not reach.
    reason = SqliteFile::ErrorText(db_, sqlite3_errcode(db_));
    // Both the error text and the code belong to the connection, so they are read before Close.
    // Only corruption leads to the recovery below; a failure such as a locked file leaves the file
    // where it is.
    opened = SqliteFile::IsCorruption(sqlite3_extended_errcode(db_)) ? SqliteFile::Result::Corrupt : SqliteFile::Result::Failed;
    // Lets go of the file before KeepAside deals with it.
    Close();
  }
  if (opened == SqliteFile::Result::Corrupt) {
    std::string aside, error;
    if (!SqliteFile::KeepAside(path, aside, error)) {
      Log::Error("[EventStore] " + path + " is corrupt (" + reason + ") and " + error + "; analytics are not stored");
      return;
    }
    Log::Error("[EventStore] " + path + " is corrupt (" + reason + "); kept it as " + aside + " and started a new store");
    // The second attempt is the last: if table creation fails again the result is Failed, whatever
    // the cause, and nothing more is moved.
    opened = SqliteFile::OpenChecked(path, kTables, db_, reason);
    if (opened == SqliteFile::Result::Ok && !CreateTables()) {
      reason = SqliteFile::ErrorText(db_, sqlite3_errcode(db_));
      opened = SqliteFile::Result::Failed;
      Close();
    }
  }
  if (opened != SqliteFile::Result::Ok) Log::Error("[EventStore] cannot open " + path + ": " + reason);
}

// The chain stops at the first failing statement, so the connection's error code still describes
// that failure when the constructor reads it. IF NOT EXISTS lets this run on a store that already
// has its tables. An in-memory database keeps its own journal mode without reporting an error, so
// the WAL request does not fail there. Inserts leave out the integer id, and SQLite assigns it.
bool EventStore::CreateTables() {
  return Exec("PRAGMA journal_mode=WAL") &&
         Exec("CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time TEXT, name TEXT, params TEXT)") &&
         Exec("CREATE TABLE IF NOT EXISTS user_properties(key TEXT PRIMARY KEY, value TEXT)") &&
         Exec("CREATE TABLE IF NOT EXISTS attribution(id INTEGER PRIMARY KEY, time TEXT, kind TEXT, token TEXT, params TEXT)");
}

// Clearing db_ is what turns later calls into no-ops. sqlite3_close accepts null.
void EventStore::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

EventStore::~EventStore() { sqlite3_close(db_); }

bool EventStore::Exec(const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    Log::Error(std::string("[EventStore] ") + path_ + ": " + (err ? err : "error"));
    // SQLite allocates the message, so it must be released with sqlite3_free, which also accepts
    // null.
    sqlite3_free(err);
    return false;
  }
  return true;
}

// Runs one statement with values[0] bound to ?1, values[1] to ?2 and so on, so the list must
// follow the placeholder numbers. Failures are logged and the row is dropped; the caller is not
// told.
void EventStore::Insert(const char* sql, const std::vector<std::string>& values) {
  if (!db_) return;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    Log::Error(std::string("[EventStore] ") + sqlite3_errmsg(db_));
    return;
  }
  // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
  for (std::size_t i = 0; i < values.size(); ++i)
    sqlite3_bind_text(st, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()), SQLITE_TRANSIENT);
  if (sqlite3_step(st) != SQLITE_DONE) Log::Error(std::string("[EventStore] ") + sqlite3_errmsg(db_));
  sqlite3_finalize(st);
}

// A repeated name keeps its first place but takes the last value: a=1, b=2, a=3 gives a=3, b=2.
std::string EventStore::ParamsJson(const SdkParameters& parameters) {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  for (const auto& p : parameters) std::visit([&](const auto& v) { obj[p.name] = v; }, p.value);
  // Writes compact JSON on one line. The replace handler swaps invalid UTF-8 for the replacement
  // character, where the default handler would throw.
  return obj.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void EventStore::AddEvent(const std::string& name, const SdkParameters& parameters) {
  Insert("INSERT INTO events(time, name, params) VALUES(?1, ?2, ?3)", {SystemInfo::UtcNowText(), name, ParamsJson(parameters)});
}

// The primary key on key makes a second write to the same key update its row, so the table holds
// the latest value and no history.
void EventStore::SetUserProperty(const std::string& key, const std::string& value) {
  Insert("INSERT INTO user_properties(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value=excluded.value",
         {key, value});
}

void EventStore::AddAttribution(const std::string& kind, const std::string& token,
                                const std::vector<std::pair<std::string, std::string>>& params) {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  for (const auto& [k, v] : params) obj[k] = v;
  Insert("INSERT INTO attribution(time, kind, token, params) VALUES(?1, ?2, ?3, ?4)",
         {SystemInfo::UtcNowText(), kind, token, obj.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)});
}

// Rows come in id order, oldest first. An empty result can mean no rows, no open store or a failed
// prepare.
std::vector<EventStore::Row> EventStore::Events() const {
  std::vector<Row> out;
  sqlite3_stmt* st = nullptr;
  // When prepare fails, st stays null, so there is nothing to finalize on this early return.
  if (!db_ || sqlite3_prepare_v2(db_, "SELECT id, time, name, params FROM events ORDER BY id", -1, &st, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) out.push_back({sqlite3_column_int64(st, 0), Column(st, 1), Column(st, 2), Column(st, 3)});
  sqlite3_finalize(st);
  return out;
}

std::vector<std::pair<std::string, std::string>> EventStore::UserProperties() const {
  std::vector<std::pair<std::string, std::string>> out;
  sqlite3_stmt* st = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, "SELECT key, value FROM user_properties ORDER BY key", -1, &st, nullptr) != SQLITE_OK)
    return out;
  while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(Column(st, 0), Column(st, 1));
  sqlite3_finalize(st);
  return out;
}

std::vector<EventStore::AttributionRow> EventStore::Attributions() const {
  std::vector<AttributionRow> out;
  sqlite3_stmt* st = nullptr;
  if (!db_ || sqlite3_prepare_v2(db_, "SELECT id, time, kind, token, params FROM attribution ORDER BY id", -1, &st, nullptr) != SQLITE_OK)
    return out;
  // Column numbers follow the SELECT list, and the braces follow the field order of
  // AttributionRow; all three must change together.
  while (sqlite3_step(st) == SQLITE_ROW)
    out.push_back({sqlite3_column_int64(st, 0), Column(st, 1), Column(st, 2), Column(st, 3), Column(st, 4)});
  sqlite3_finalize(st);
  return out;
}

}  // namespace engine
