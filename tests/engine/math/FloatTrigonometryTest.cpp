// tanf, asinf, acosf, atanf and atan2f must give what their double versions rounded to float give,
// both where our code calls them and inside Bullet's compiled library, or the same seed plays a
// different fight on x86-64 and on 64-bit Arm. Each input is one where glibc's own float function
// is off by a unit in the last place on both (so the test fails wherever libm's versions are used).
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

float Rounded(double value) { return static_cast<float>(value); }
float Atan2Rounded(float y, float x) { return Rounded(std::atan2(double{y}, double{x})); }

TEST(FloatTrigonometry, OneArgumentFunctionsRoundTheirDoubleResult) {
  struct Case {
    const char* name;
    float (*function)(float);
    double (*reference)(double);
    float input;
  };
  const Case cases[] = {
      {"tan", [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); }, -0.922708511f},
      {"asin", [](float x) { return std::asin(x); }, [](double x) { return std::asin(x); }, 0.0507264137f},
      {"acos", [](float x) { return std::acos(x); }, [](double x) { return std::acos(x); }, -0.693279743f},
      {"atan", [](float x) { return std::atan(x); }, [](double x) { return std::atan(x); }, -5.50832844f},
  };
  for (const Case& c : cases) {
    volatile float input = c.input;  // no folding at compile time
    EXPECT_EQ(c.function(input), Rounded(c.reference(input))) << c.name << "(" << c.input << ")";
  }
  volatile float y = -1.21871948f, x = 4.1027441f;
  EXPECT_EQ(std::atan2(y, x), Atan2Rounded(y, x));
}

TEST(FloatTrigonometry, BulletsCompiledCodeRoundsAsOurs) {
  // matrixToEulerXYZ lives in Bullet's library: atan2 of (-[2][1], [2][2]), asin of [2][0] and
  // atan2 of (-[1][0], [0][0]).
  btMatrix3x3 m(4.88356018f, 0, 0, 2.11074352f, 0, 0, 0.0507264137f, 1.21871948f, 4.1027441f);
  btVector3 xyz;
  ASSERT_TRUE(btGeneric6DofSpring2Constraint::matrixToEulerXYZ(m, xyz));
  EXPECT_EQ(xyz.x(), Atan2Rounded(-1.21871948f, 4.1027441f));
  EXPECT_EQ(xyz.y(), Rounded(std::asin(double{0.0507264137f})));
  EXPECT_EQ(xyz.z(), Atan2Rounded(-2.11074352f, 4.88356018f));
}

}  // namespace
