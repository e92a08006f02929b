/*
 * Supplies random numbers from two separate generators, one for the game and one for install
 * choices, so draws from one never shift the other. Both start from fixed seeds until InitState or
 * InitInstallState reseeds them, and the same seed followed by the same calls repeats the same
 * numbers.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {

namespace {
// xoshiro256** seeded through splitmix64.
struct Generator {
  std::uint64_t s[4];
  explicit Generator(std::uint64_t seed) { Seed(seed); }
  // The four words are mixed from four different counters by a one-to-one function, so they cannot
  // all be zero, a state Next would never leave.
  void Seed(std::uint64_t seed) {
    for (auto& v : s) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      v = z ^ (z >> 31);
    }
  }
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};
Generator& Gen() {
  static Generator g(0x5eed);
  return g;
}
// Kept apart from the game's stream even when both take the same seed.
constexpr std::uint64_t kInstallStream = 0x1257a11c0ffee5edull;
Generator& InstallGen() {
  static Generator g(0x5eed ^ kInstallStream);
  return g;
}
int RangeOf(Generator& g, int a, int b) {
  // An empty range returns without a draw, so the stream does not move.
  if (b <= a) return a;
  // Widened first because b - a can overflow an int: -2000000000 to 2000000000 spans 4000000000.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  return static_cast<int>(a + static_cast<std::int64_t>(g.Next() % span));
}
}  // namespace

void Random::InitState(std::uint64_t seed) { Gen().Seed(seed); }
std::uint64_t Random::NextU64() { return Gen().Next(); }

float Random::value() {
  // 24 random bits over [0, 2^24] so that 1.0 can come out too.
  std::uint64_t r = Gen().Next() >> 39;  // 25 bits
  constexpr std::uint64_t top = 1u << 24;
  // Folds 2^24+1..2^25-1 onto 1..2^24-1, so both ends come up half as often as the values between.
  if (r > top) r -= top;
  return static_cast<float>(r) / static_cast<float>(top);
}

float Random::Range(float a, float b) { return a + (b - a) * value(); }

int Random::Range(int a, int b) { return RangeOf(Gen(), a, b); }

void Random::InitInstallState(std::uint64_t seed) { InstallGen().Seed(seed ^ kInstallStream); }
int Random::InstallRange(int a, int b) { return RangeOf(InstallGen(), a, b); }

std::uint64_t Random::EntropySeed() {
  std::random_device entropy;
  return (std::uint64_t(entropy()) << 32) | std::uint64_t(entropy());
}

}  // namespace engine
