/*
 * Checks values that approach a target by a fixed share of the remaining distance with every
 * Update, for a single float and for two- and three-component vectors. The constructors take the
 * target, the share and the starting value, in that order.
 */
#include <gtest/gtest.h>

#include "utilities/TargetValueChaserV1.h"
#include "utilities/TargetValueChaserV2.h"
#include "utilities/TargetValueChaserV3.h"

namespace {

TEST(TargetValueChaser, CoversAFixedShareOfTheDifferencePerStep) {
  Utilities::TargetValueChaserV1 chaser(1.0f, 0.2f, 0.0f);
  // 0 + 1.0 * 0.2 = 0.2, then 0.2 + 0.8 * 0.2 = 0.36, then 0.36 + 0.64 * 0.2 = 0.488.
  const float expected[] = {0.2f, 0.36f, 0.488f};
  for (float e : expected) {
    chaser.Update();
    EXPECT_NEAR(chaser.GetCurrentValue(), e, 1e-6f);
  }
  // Sets current value and target together, so no distance is left to cover.
  chaser.Sync(5.0f);
  for (int i = 0; i < 10; ++i) chaser.Update();
  EXPECT_FLOAT_EQ(chaser.GetCurrentValue(), 5.0f);
  EXPECT_FLOAT_EQ(chaser.GetTargetValue(), 5.0f);
}

TEST(TargetValueChaser, MultiplierSetsReachStallOrOvershoot) {
  struct Case {
    float multiplier;
    float after;
  };
  for (Case c : {Case{1.0f, 10.0f}, Case{0.0f, 0.0f}, Case{1.5f, 15.0f}}) {
    Utilities::TargetValueChaserV1 chaser(0.0f, 0.5f, 0.0f);
    chaser.SetTargetValue(10.0f);
    // Replaces the share of 0.5 given above: 10 * 1.5 = 15 overshoots the target in one update.
    chaser.SetDeltaMultiplier(c.multiplier);
    chaser.Update();
    EXPECT_FLOAT_EQ(chaser.GetCurrentValue(), c.after) << c.multiplier;
  }
}

TEST(TargetValueChaser, VectorsMoveComponentByComponent) {
  Utilities::TargetValueChaserV2 v2({2.0f, -4.0f}, 0.5f, {0.0f, 0.0f});
  v2.Update();
  EXPECT_EQ(v2.GetCurrentValue(), engine::Vector2(1.0f, -2.0f));
  Utilities::TargetValueChaserV3 v3({1.0f, 2.0f, 3.0f}, 0.25f, {1.0f, 0.0f, -1.0f});
  v3.Update();
  EXPECT_EQ(v3.GetCurrentValue(), engine::Vector3(1.0f, 0.5f, 0.0f));
  // Moves the current value alone; the target stays (1, 2, 3), and a quarter of it is covered
  // next.
  v3.SetCurrentValue({0.0f, 0.0f, 0.0f});
  v3.Update();
  EXPECT_EQ(v3.GetCurrentValue(), engine::Vector3(0.25f, 0.5f, 0.75f));
}

}  // namespace
