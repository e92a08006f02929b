/*
 * Spells out NaN and infinities itself and leaves other values to std::to_chars, which without a
 * precision gives the shortest round-trip digits.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {
template <class T>
std::string ShortestText(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof(buf), v);
  std::string s(buf, res.ptr);
  // Negative zero loses its sign.
  if (s == "-0") s = "0";
  return s;
}
}  // namespace

std::string ToText(float v) { return ShortestText(v); }
std::string ToText(double v) { return ShortestText(v); }

}  // namespace engine
