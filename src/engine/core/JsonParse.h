#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class JsonComments { Refused, Allowed };

// Parses one JSON document without throwing. Every fault of the text gives nothing and one line
// in `error`: bad syntax, a number too large for a double (1e400), text that is not UTF-8, an
// empty text. Use it for every text that comes from a file or from stored data.
template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, std::string& error, JsonComments comments = JsonComments::Refused) {
  try {
    return Json::parse(text.begin(), text.end(), nullptr, true, comments == JsonComments::Allowed);
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace engine
