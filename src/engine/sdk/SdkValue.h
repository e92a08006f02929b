#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A typed value handed to an outside SDK: a 64-bit integer, a double or a text.
using SdkValue = std::variant<std::int64_t, double, std::string>;

// A named value; lists of them keep their order (analytics parameters, callback parameters).
struct SdkParameter {
  std::string name;
  SdkValue value;
};
using SdkParameters = std::vector<SdkParameter>;

}  // namespace engine
