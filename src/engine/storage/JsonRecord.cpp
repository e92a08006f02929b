/*
 * Turns plain records into one-line JSON and back through an ordered nlohmann document. Writer
 * starts from an empty object, gains one member per Member call and prints the lot in Text. Reader
 * must first succeed in Parse; each Member call then looks a name up and hands the value to a
 * small typed reader that only answers yes or no. The Member overloads and ReadArray word the
 * error, so the message can name the member. Integers are checked against limits given by the
 * caller, which lets the header narrow them without loss.
 */
#include "engine/storage/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/JsonParse.h"

namespace engine {

namespace {
using Json = nlohmann::ordered_json;

// A float goes out as the double that prints like the float's shortest text (0.4f as 0.4,
// not 0.4000000059604645); it still reads back as the same float.
Json ShortFloat(float v) {
  // Infinity goes the same way as NaN, so it also reads back as NaN and its sign is lost.
  if (!std::isfinite(v)) return Json(nullptr);
  char buf[32];
  // to_chars adds no terminator but strtod needs one, hence the byte held back at the end of the
  // buffer.
  auto res = std::to_chars(buf, buf + sizeof(buf) - 1, v);
  *res.ptr = '\0';
  return Json(std::strtod(buf, nullptr));
}

// Signed and unsigned integers are one kind to a reader of the message. A value written as 3.0 is
// stored as a float, so it is reported as "a number with a fraction".
const char* KindName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number with a fraction";
    default: return "something else";
  }
}

std::string WrongType(const char* name, const char* expected, const Json& found) {
  return std::string("member \"") + name + "\" should be " + expected + " but is " + KindName(found);
}

// Each value reader returns false, leaving `v` alone, when the value has the wrong type.
bool ReadBool(const Json& j, bool& v) {
  // Only true and false pass; 0, 1 and "true" are wrong types.
  if (!j.is_boolean()) return false;
  v = j.get<bool>();
  return true;
}

// The parser stores non-negative integers as unsigned and negative ones as signed, so both forms
// are handled. A value such as 3.0 is a float and is refused.
bool ReadInteger(const Json& j, std::int64_t& v, std::int64_t min, std::int64_t max) {
  if (j.is_number_unsigned()) {
    auto u = j.get<std::uint64_t>();
    // Compared while still unsigned: 18446744073709551615 cast first would become -1 and slip
    // under max. There is no test against min here, so min must not be above zero, as holds for
    // the type limits JsonRecord passes.
    if (u > static_cast<std::uint64_t>(max)) return false;
    v = static_cast<std::int64_t>(u);
    return true;
  }
  if (!j.is_number_integer()) return false;
  auto i = j.get<std::int64_t>();
  if (i < min || i > max) return false;
  v = i;
  return true;
}

// Non-finite floats are written as null (JSON has no NaN), so null reads back as NaN.
template <class F>
bool ReadFloating(const Json& j, F& v) {
  if (j.is_null()) {
    v = std::numeric_limits<F>::quiet_NaN();
    return true;
  }
  // Integers count as numbers too, so 3 reads as 3.0.
  if (!j.is_number()) return false;
  v = j.get<F>();
  return true;
}

bool ReadString(const Json& j, std::string& v) {
  if (!j.is_string()) return false;
  v = j.get<std::string>();
  return true;
}

std::string IntegerExpectation(std::int64_t min, std::int64_t max) {
  return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
}

// Reads a whole array or nothing. An absent member is a success that leaves `v` alone, while null
// in place of the array is an error. Element numbers in messages count from zero.
template <class T, class ReadOne>
bool ReadArray(const Json& obj, const char* name, std::vector<T>& v, const char* arrayKind, const char* elementKind,
               std::string& error, ReadOne readOne) {
  auto it = obj.find(name);
  if (it == obj.end()) return true;
  if (!it->is_array()) {
    error = WrongType(name, arrayKind, *it);
    return false;
  }
  // Elements are read into a separate vector, so a bad one halfway through leaves `v` as it was.
  std::vector<T> out(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    const Json& e = (*it)[i];
    if (!readOne(e, out[i])) {
      error = std::string("member \"") + name + "\" element " + std::to_string(i) + " should be " + std::string(elementKind) +
              " but is " + KindName(e);
      return false;
    }
  }
  v = std::move(out);
  return true;
}
}  // namespace

// Starting from an object rather than null makes a record without fields come out as {}.
JsonRecord::Writer::Writer() : json_(std::make_unique<Json>(Json::object())) {}
// Defined here because the header only forward-declares the JSON type, and unique_ptr needs the
// complete type to delete it.
JsonRecord::Writer::~Writer() = default;
// Indexing appends a new name at the end and replaces the value of one already there, which is
// what keeps members in call order.
void JsonRecord::Writer::Member(const char* name, bool v) { (*json_)[name] = v; }
void JsonRecord::Writer::Member(const char* name, std::int64_t v) { (*json_)[name] = v; }
void JsonRecord::Writer::Member(const char* name, float v) { (*json_)[name] = ShortFloat(v); }
// Doubles need no ShortFloat, since dump already prints a double in a short form that reads back
// the same.
void JsonRecord::Writer::Member(const char* name, double v) {
  (*json_)[name] = std::isfinite(v) ? Json(v) : Json(nullptr);
}
void JsonRecord::Writer::Member(const char* name, const std::string& v) { (*json_)[name] = v; }
void JsonRecord::Writer::Member(const char* name, const std::vector<std::int64_t>& v) { (*json_)[name] = v; }
void JsonRecord::Writer::Member(const char* name, const std::vector<float>& v) {
  // Built one by one so that each element passes through ShortFloat; assigning the vector directly
  // would widen the floats and print their extra digits.
  Json a = Json::array();
  for (float f : v) a.push_back(ShortFloat(f));
  (*json_)[name] = std::move(a);
}
void JsonRecord::Writer::Member(const char* name, const std::vector<std::string>& v) { (*json_)[name] = v; }

std::string JsonRecord::Writer::Text() const {
  // Text that is not valid UTF-8 is written with replacement characters instead of failing
  // the whole record.
  return json_->dump(-1, ' ', false, Json::error_handler_t::replace);
}

JsonRecord::Reader::Reader() = default;
JsonRecord::Reader::~Reader() = default;

// Member may be called only after this returned true: on a fresh reader a syntax error leaves
// json_ null. Text such as [1,2] is valid JSON but still fails, with "expected a JSON object but
// found an array".
bool JsonRecord::Reader::Parse(std::string_view text, std::string& error) {
  std::string why;
  std::optional<Json> doc = ParseJson<Json>(text, why);
  if (!doc) {
    error = "not valid JSON: " + why;
    return false;
  }
  json_ = std::make_unique<Json>(std::move(*doc));
  if (!json_->is_object()) {
    error = std::string("expected a JSON object but found ") + KindName(*json_);
    return false;
  }
  return true;
}

bool JsonRecord::Reader::Member(const char* name, bool& v, std::string& error) const {
  auto it = json_->find(name);
  // Absence is tested first, so the value is looked at only when there is one; the reader then
  // fills `v` inside the condition. The other single-value overloads work the same way.
  if (it == json_->end() || ReadBool(*it, v)) return true;
  error = WrongType(name, "a boolean", *it);
  return false;
}

bool JsonRecord::Reader::Member(const char* name, std::int64_t& v, std::int64_t min, std::int64_t max,
                                std::string& error) const {
  auto it = json_->find(name);
  if (it == json_->end() || ReadInteger(*it, v, min, max)) return true;
  error = WrongType(name, IntegerExpectation(min, max).c_str(), *it);
  // A value that is an integer can only have failed on its range, so the number itself is added.
  // With limits 0 to 255, 300 ends in "should be an integer from 0 to 255 but is an integer out of
  // range: 300".
  if (it->is_number_integer() || it->is_number_unsigned()) error += " out of range: " + it->dump();
  return false;
}

bool JsonRecord::Reader::Member(const char* name, float& v, std::string& error) const {
  auto it = json_->find(name);
  if (it == json_->end() || ReadFloating(*it, v)) return true;
  error = WrongType(name, "a number", *it);
  return false;
}

bool JsonRecord::Reader::Member(const char* name, double& v, std::string& error) const {
  auto it = json_->find(name);
  if (it == json_->end() || ReadFloating(*it, v)) return true;
  error = WrongType(name, "a number", *it);
  return false;
}

bool JsonRecord::Reader::Member(const char* name, std::string& v, std::string& error) const {
  auto it = json_->find(name);
  if (it == json_->end() || ReadString(*it, v)) return true;
  error = WrongType(name, "a string", *it);
  return false;
}

bool JsonRecord::Reader::Member(const char* name, std::vector<std::int64_t>& v, std::int64_t min, std::int64_t max,
                                std::string& error) const {
  // The limits apply to every element, and one outside them fails the whole member.
  return ReadArray(*json_, name, v, "an array of integers", "an integer in range", error,
                   [&](const Json& e, std::int64_t& out) { return ReadInteger(e, out, min, max); });
}

bool JsonRecord::Reader::Member(const char* name, std::vector<float>& v, std::string& error) const {
  // A null element reads as NaN, matching how the writer stores non-finite floats.
  return ReadArray(*json_, name, v, "an array of numbers", "a number", error, [](const Json& e, float& out) { return ReadFloating(e, out); });
}

bool JsonRecord::Reader::Member(const char* name, std::vector<std::string>& v, std::string& error) const {
  return ReadArray(*json_, name, v, "an array of strings", "a string", error, [](const Json& e, std::string& out) { return ReadString(e, out); });
}

}  // namespace engine
