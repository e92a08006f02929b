#pragma once
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Opening the game's own SQLite files (the stored settings, the analytics store) so that a file
// that is damaged or not one of ours never stops the game: it is looked at before anything is
// written, and when it cannot be used it is moved aside whole and an empty file takes its place.
class SqliteFile {
 public:
  // A table the file must hold in this shape when it holds it at all: `columns` is the select
  // list that must prepare against it.
  struct Table {
    const char* name;
    const char* columns;
  };

  enum class Result { Ok, Corrupt, Failed };

  // Opens (or creates) `path` read-write with extended result codes and a busy timeout, and
  // checks it: the pages pass "PRAGMA quick_check" and every listed table that exists has its
  // columns. Corrupt: the file is damaged or foreign (`db` is closed); Failed: anything else went
  // wrong (`db` is closed); in both cases `reason` says why.
  static Result OpenChecked(const std::string& path, const std::vector<Table>& tables, sqlite3*& db, std::string& reason);

  // Moves a damaged file and its write-ahead log to the first free "<path>.corrupt-<n>" (an
  // earlier copy is never overwritten) and drops its shared-memory index. False, with `error`,
  // when the file cannot be moved.
  static bool KeepAside(const std::string& path, std::string& aside, std::string& error);

  // True for result codes that mean the file itself is damaged or not a database.
  static bool IsCorruption(int rc);

  // The connection's last error, or the text of `rc` when there is none.
  static std::string ErrorText(sqlite3* db, int rc);
};

// Owns one prepared statement for the length of a scope.
class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql);
  ~SqliteStatement();
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  int prepareResult() const { return rc_; }
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = 0;
};

}  // namespace engine
