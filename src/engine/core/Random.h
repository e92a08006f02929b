#pragma once
#include <cstdint>

namespace engine {

// The game's process-wide random source. One seed (--seed) makes a whole headless run
// reproducible; everything runs on the main thread.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Float range includes both ends.
  static float Range(float minInclusive, float maxInclusive);
  // Int range excludes the maximum; returns min when max <= min.
  static int Range(int minInclusive, int maxExclusive);
  // 0..1 inclusive.
  static float value();
  static std::uint64_t NextU64();
};

}  // namespace engine
