#pragma once
#include <string>
#include <vector>

#include "engine/sdk/SdkValue.h"

struct sqlite3;

namespace engine {

// The local analytics and attribution store ("analytics.sqlite3" in the data folder): what the
// game sent to the outside services, readable with any SQLite client. Values are always bound,
// never spliced into SQL text.
class EventStore {
 public:
  static constexpr const char* kFileName = "analytics.sqlite3";

  // Opens (or creates) the store; ":memory:" keeps it in memory. A file that is damaged or not a
  // store of ours (random bytes, a truncated file, tables of another shape) is kept aside as
  // "analytics.sqlite3.corrupt-<n>" with one error line, and a new store starts in its place.
  // When no store can be opened the store logs one error and ignores writes.
  explicit EventStore(const std::string& path);
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  bool isOpen() const { return db_ != nullptr; }

  void AddEvent(const std::string& name, const SdkParameters& parameters);
  void SetUserProperty(const std::string& key, const std::string& value);
  void AddAttribution(const std::string& kind, const std::string& token,
                      const std::vector<std::pair<std::string, std::string>>& params);

  struct Row {
    long long id;
    std::string time, name, params;
  };
  std::vector<Row> Events() const;
  std::vector<std::pair<std::string, std::string>> UserProperties() const;
  struct AttributionRow {
    long long id;
    std::string time, kind, token, params;
  };
  std::vector<AttributionRow> Attributions() const;

  // Parameters as a JSON object, in parameter order.
  static std::string ParamsJson(const SdkParameters& parameters);

 private:
  bool CreateTables();
  void Close();
  bool Exec(const char* sql);
  void Insert(const char* sql, const std::vector<std::string>& values);
  sqlite3* db_ = nullptr;
  std::string path_;
};

}  // namespace engine
