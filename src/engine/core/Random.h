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

  // Choices an install makes once and keeps (its A/B groups) come from a stream of their own,
  // so that making them never moves the game's stream: a first launch plays as every later
  // one. A seeded run seeds it from the same seed and repeats itself; otherwise the app seeds
  // it from EntropySeed, so that installs differ.
  static void InitInstallState(std::uint64_t seed);
  static int InstallRange(int minInclusive, int maxExclusive);
  // 64 bits from the system's entropy source, for what must differ between installs.
  static std::uint64_t EntropySeed();
};

}  // namespace engine
