/*
 * Opens SQLite files with a check before use and moves unusable ones out of the way. OpenChecked
 * sorts every problem into Corrupt or Failed and closes the connection in both cases, so a caller
 * can go straight on to KeepAside after Corrupt and then open the same path again as a new file.
 * SqliteStatement finalizes its statement on each early return.
 */
#include "engine/storage/SqliteFile.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace engine {

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteFile::IsCorruption(int rc) {
  // Extended codes keep the primary code in the low byte: 779 (SQLITE_CORRUPT_INDEX) & 0xff is 11,
  // SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string SqliteFile::ErrorText(sqlite3* db, int rc) {
  const char* msg = db ? sqlite3_errmsg(db) : nullptr;
  return msg && *msg ? std::string(msg) : std::string(sqlite3_errstr(rc));
}

SqliteFile::Result SqliteFile::OpenChecked(const std::string& path, const std::vector<Table>& tables, sqlite3*& db,
                                           std::string& reason) {
  db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto close = [&](Result result) {
    // Can run while a SqliteStatement is still in scope; close_v2 accepts that and frees the
    // connection once the statement is finalized.
    sqlite3_close_v2(db);
    db = nullptr;
    return result;
  };
  auto fail = [&](int code) {
    // The message belongs to the connection, so it is copied before closing.
    reason = ErrorText(db, code);
    return close(IsCorruption(code) ? Result::Corrupt : Result::Failed);
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // Look before writing anything, so a damaged or foreign file is kept aside exactly as found.
  {
    SqliteStatement check(db, "PRAGMA quick_check");
    if (check.prepareResult() != SQLITE_OK) return fail(check.prepareResult());
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return fail(rc);
    // A sound file gives the single row "ok"; otherwise the first row describes a problem and
    // becomes the reason.
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    if (!verdict || std::string(verdict) != "ok") {
      reason = std::string("integrity check: ") + (verdict ? verdict : "no verdict");
      return close(Result::Corrupt);
    }
  }
  for (const Table& table : tables) {
    SqliteStatement exists(db, "SELECT 1 FROM sqlite_master WHERE name = ?1");
    if (exists.prepareResult() != SQLITE_OK) return fail(exists.prepareResult());
    sqlite3_bind_text(exists.get(), 1, table.name, -1, SQLITE_STATIC);
    rc = sqlite3_step(exists.get());
    // A missing table is fine, as in a newly created file; creating it is left to the caller.
    if (rc == SQLITE_DONE) continue;
    if (rc != SQLITE_ROW) return fail(rc);
    // Something of that name in another shape (or an index or view): not a file we wrote.
    const std::string select = std::string("SELECT ") + table.columns + " FROM " + table.name + " LIMIT 0";
    // Preparing is enough to resolve the table and its columns, so the statement is never stepped.
    SqliteStatement shape(db, select.c_str());
    if (shape.prepareResult() != SQLITE_OK) {
      reason = "table " + std::string(table.name) + ": " + ErrorText(db, shape.prepareResult());
      return close(Result::Corrupt);
    }
  }
  return Result::Ok;
}

bool SqliteFile::KeepAside(const std::string& path, std::string& aside, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = path + ".corrupt-" + std::to_string(n);
    // A leftover log also makes a number taken, or the moved database would be paired with a log
    // that is not its own.
    if (!fs::exists(aside, ec) && !fs::exists(aside + "-wal", ec)) break;
  }
  fs::rename(path, aside, ec);
  if (ec) {
    error = "cannot move " + path + " aside: " + ec.message();
    return false;
  }
  // SQLite finds the log by the database's name, so it takes the same new name. Left behind, it
  // would sit beside the new file created at `path`.
  if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", aside + "-wal", ec);
  fs::remove(path + "-shm", ec);  // only an index of the log; rebuilt on open
  return true;
}

}  // namespace engine
