#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One member of a plain record as it appears in JSON: its name and where it lives.
template <class Record, class T>
struct JsonField {
  constexpr JsonField(const char* n, T Record::*m) : name(n), member(m) {}
  const char* name;
  T Record::*member;
};

// Compact JSON for plain records, members in the order the record lists them. A record lists
// its fields once, for writing and reading alike:
//
//   struct SaveDataModel {
//     int LevelIndex = 0;
//     bool SeMuted = false;
//     static constexpr auto Fields() {
//       return std::tuple{engine::JsonField{"LevelIndex", &SaveDataModel::LevelIndex},
//                         engine::JsonField{"SeMuted", &SaveDataModel::SeMuted}};
//     }
//   };
//
// Floats are written as their shortest text. On reading, a missing member keeps the value the
// record already has (its default for a fresh record), unknown members are ignored, and a
// member of the wrong type is an error that names it.
class JsonRecord {
 public:
  template <class Record>
  static std::string Write(const Record& record) {
    Writer w;
    std::apply([&](const auto&... f) { (w.Member(f.name, Stored(record.*(f.member))), ...); }, Record::Fields());
    return w.Text();
  }

  // Reads `text` over `record`. On failure `record` is left as it was and `error` says why.
  template <class Record>
  static bool Read(std::string_view text, Record& record, std::string& error) {
    Reader r;
    if (!r.Parse(text, error)) return false;
    Record result = record;
    bool ok = true;
    std::apply([&](const auto&... f) { ((ok = ok && ReadMember(r, f.name, result.*(f.member), error)), ...); },
               Record::Fields());
    if (ok) record = std::move(result);
    return ok;
  }

  // The value types a record member may have (enumerations are written as their number).
  class Writer {
   public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;
    void Member(const char* name, bool v);
    void Member(const char* name, std::int64_t v);
    void Member(const char* name, float v);
    void Member(const char* name, double v);
    void Member(const char* name, const std::string& v);
    void Member(const char* name, const std::vector<std::int64_t>& v);
    void Member(const char* name, const std::vector<float>& v);
    void Member(const char* name, const std::vector<std::string>& v);
    std::string Text() const;

   private:
    std::unique_ptr<nlohmann::ordered_json> json_;
  };

  class Reader {
   public:
    Reader();
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    // The text must hold one JSON object.
    bool Parse(std::string_view text, std::string& error);
    // True when the member is absent (v untouched) or was read; false with `error` otherwise.
    bool Member(const char* name, bool& v, std::string& error) const;
    bool Member(const char* name, std::int64_t& v, std::int64_t min, std::int64_t max, std::string& error) const;
    bool Member(const char* name, float& v, std::string& error) const;
    bool Member(const char* name, double& v, std::string& error) const;
    bool Member(const char* name, std::string& v, std::string& error) const;
    bool Member(const char* name, std::vector<std::int64_t>& v, std::int64_t min, std::int64_t max,
                std::string& error) const;
    bool Member(const char* name, std::vector<float>& v, std::string& error) const;
    bool Member(const char* name, std::vector<std::string>& v, std::string& error) const;

   private:
    std::unique_ptr<nlohmann::ordered_json> json_;
  };

 private:
  template <class T, bool = std::is_enum_v<T>>
  struct IntegerOf {
    using type = T;
  };
  template <class T>
  struct IntegerOf<T, true> {
    using type = std::underlying_type_t<T>;
  };
  template <class T>
  static constexpr bool kIntegral = std::is_integral_v<T> && !std::is_same_v<T, bool>;

  // Integers of every width and enumerations travel as 64-bit integers.
  template <class T>
  static decltype(auto) Stored(const T& v) {
    if constexpr (std::is_enum_v<T>)
      return static_cast<std::int64_t>(v);
    else if constexpr (kIntegral<T>)
      return static_cast<std::int64_t>(v);
    else if constexpr (std::is_same_v<T, std::vector<int>>)
      return std::vector<std::int64_t>(v.begin(), v.end());
    else
      return static_cast<const T&>(v);
  }

  template <class T>
  static bool ReadMember(const Reader& r, const char* name, T& v, std::string& error) {
    if constexpr (std::is_enum_v<T> || kIntegral<T>) {
      using Int = typename IntegerOf<T>::type;
      static_assert(sizeof(Int) <= sizeof(std::int64_t) && (std::is_signed_v<Int> || sizeof(Int) < 8),
                    "unsigned 64-bit members are not supported");
      std::int64_t wide = static_cast<std::int64_t>(v);
      if (!r.Member(name, wide, static_cast<std::int64_t>(std::numeric_limits<Int>::min()),
                    static_cast<std::int64_t>(std::numeric_limits<Int>::max()), error))
        return false;
      v = static_cast<T>(wide);
      return true;
    } else if constexpr (std::is_same_v<T, std::vector<int>>) {
      std::vector<std::int64_t> wide(v.begin(), v.end());
      if (!r.Member(name, wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), error))
        return false;
      v.assign(wide.begin(), wide.end());
      return true;
    } else {
      return r.Member(name, v, error);
    }
  }
};

}  // namespace engine
