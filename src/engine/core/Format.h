#pragma once
#include <string>
#include <string_view>

namespace engine {

// Text for numbers and flags as the game's log lines show them: the shortest text that reads
// back as the same value ("2", "0.5", "2.1999998"), and booleans as "True" / "False".
std::string ToText(float v);
std::string ToText(double v);
inline std::string ToText(bool v) { return v ? "True" : "False"; }
inline std::string ToText(int v) { return std::to_string(v); }
inline std::string ToText(long v) { return std::to_string(v); }
inline std::string ToText(long long v) { return std::to_string(v); }
inline std::string ToText(unsigned v) { return std::to_string(v); }
inline std::string ToText(unsigned long v) { return std::to_string(v); }
inline std::string ToText(const std::string& v) { return v; }
inline std::string ToText(std::string_view v) { return std::string(v); }
inline std::string ToText(const char* v) { return v; }

// Concatenates the arguments through ToText: Str("[Main] level: ", 3, " ok: ", true).
template <class... Args>
std::string Str(const Args&... args) {
  std::string out;
  (out += ... += ToText(args));
  return out;
}

}  // namespace engine
