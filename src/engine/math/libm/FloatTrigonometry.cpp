// The single-precision trigonometry the physics and the game call (through Bullet's btAtan2,
// btAcos and btAsin, glm and std::atan2 on floats), defined here for the whole program.
//
// glibc's own tanf, asinf, acosf, atanf and atan2f round some results differently on x86-64 and on
// 64-bit Arm, so one seed played a different fight on each. Computed in double and rounded to float
// once, they agree on both (and on x86-64 with and without FMA), because double's extra 29 bits
// absorb the last-bit differences of glibc's double versions. The executable's definitions take
// the place of libm's for every library it loads, Debian's Bullet included: a program links the
// object file itself (engine/math/CMakeLists.txt), not an archive member the linker may skip.
// glibc's tanhf, sinhf, coshf, expm1f and log1pf differ between the two as well; nothing calls them
// yet, and whatever starts to belongs here. sinf, cosf, expf, logf, powf and sqrtf agree.
#include <cmath>

extern "C" {

float tanf(float x) noexcept { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinf(float x) noexcept { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosf(float x) noexcept { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanf(float x) noexcept { return static_cast<float>(std::atan(static_cast<double>(x))); }
float atan2f(float y, float x) noexcept {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // extern "C"
