/*
 * Runs two timers against a hand-driven clock and checks their progress, completion and restart.
 * Timer reads its time from the physics clock, so it moves on when Frame has completed physics
 * steps; AccumulateTimer adds up the steps passed to its Update. Frame keeps the clock calls in
 * their required order, and the callback it runs inside a step sees the time at which that step
 * starts, 0 for the first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "utilities/AccumulateTimer.h"
#include "utilities/Timer.h"

namespace {

// Runs one frame of the given length, calling `inStep` inside each physics step it owes.
template <class F>
void Frame(engine::Time& time, float dt, F&& inStep) {
  time.BeginFrame(dt);
  while (time.NextFixedStep()) {
    // Runs before EndFixedStep, which moves the physics clock on.
    inStep();
    time.EndFixedStep();
  }
  time.EndFrame();
}
void Frame(engine::Time& time, float dt) {
  Frame(time, dt, [] {});
}

TEST(Timer, PolledPerFrameItAdvancesInPhysicsStepIncrements) {
  engine::Time time;
  // With a duration of one second the rate equals the elapsed seconds.
  Utilities::Timer timer(time, 1.0f);
  timer.Start();
  std::vector<float> rates;
  for (int f = 0; f < 6; ++f) {  // 0.01 s frames: a physics step is owed every other frame
    Frame(time, 0.01f);
    timer.ManualUpdate([&](float r) { rates.push_back(r); });
  }
  // Steps start at 0, 0.02 and 0.04 (in frames 2, 4 and 6); between them the rate holds still.
  std::vector<float> expected{0.0f, 0.0f, 0.0f, 0.02f, 0.02f, 0.04f};
  ASSERT_EQ(rates.size(), expected.size());
  for (std::size_t i = 0; i < rates.size(); ++i) EXPECT_NEAR(rates[i], expected[i], 1e-6f) << "frame " << i;
}

TEST(Timer, CompletionIsReportedOnceThroughCompletionCallbacksOnly) {
  engine::Time time;
  Utilities::Timer timer(time, 0.1f);
  int started = 0, completed = 0, perCallCompleted = 0;
  float maxProgress = 0.0f;
  timer.OnStarted += [&] { ++started; };
  timer.OnCompleted += [&] { ++completed; };
  timer.OnUpdate += [&](float r) { maxProgress = std::max(maxProgress, r); };
  timer.Start();
  // Twenty steps go well past the duration, so a repeated completion would show in the counters.
  for (int i = 0; i < 20; ++i)
    Frame(time, 0.02f, [&] {
      // Progress callbacks stay below 1; the final step goes to the completion callbacks instead,
      // although Rate then reads 1.
      timer.ManualFixedUpdate([&](float r) { EXPECT_LT(r, 1.0f); }, [&] { ++perCallCompleted; });
    });
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(perCallCompleted, 1);
  EXPECT_LT(maxProgress, 1.0f);
  EXPECT_TRUE(timer.IsCompleted());
  EXPECT_FLOAT_EQ(timer.Rate(), 1.0f);
  timer.Stop();
  EXPECT_FALSE(timer.IsStarted());
  EXPECT_FALSE(timer.IsCompleted());
  EXPECT_FLOAT_EQ(timer.Rate(), 0.0f);
}

TEST(Timer, LoopingRestartsOnCompletion) {
  engine::Time time;
  // Lies between four steps (0.08) and five (0.10), so rounding cannot shift the completion to
  // another step.
  Utilities::Timer timer(time, 0.09f);  // completes every fifth step
  timer.EnabledLoop(true);
  int started = 0, completed = 0;
  timer.OnStarted += [&] { ++started; };
  timer.OnCompleted += [&] { ++completed; };
  timer.Start();
  for (int i = 0; i < 21; ++i) Frame(time, 0.02f, [&] { timer.ManualFixedUpdate(); });
  // Physics clock 0 .. 0.4: completions at 0.1, 0.2, 0.3, 0.4.
  EXPECT_EQ(completed, 4);
  // One start by hand and four restarts by the loop.
  EXPECT_EQ(started, 5);
  EXPECT_FALSE(timer.IsCompleted());
}

TEST(Timer, ZeroDurationCompletesOnlyAfterTheClockMoves) {
  engine::Time time;
  Utilities::Timer timer(time, 0.0f);
  int completed = 0, progress = 0;
  timer.OnCompleted += [&] { ++completed; };
  timer.OnUpdate += [&](float) { ++progress; };
  // Start and update happen at the same clock time, so no time has passed and even a zero duration
  // is not over. The next step starts at 0.02 and completes it.
  Frame(time, 0.02f, [&] {
    timer.Start();
    timer.ManualFixedUpdate();
  });
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(progress, 0);
  EXPECT_FALSE(timer.IsCompleted());
  EXPECT_FLOAT_EQ(timer.Rate(), 0.0f);
  Frame(time, 0.02f, [&] { timer.ManualFixedUpdate(); });
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(timer.IsCompleted());
}

TEST(Timer, OffsetTimeMovesTheRunAlong) {
  engine::Time time;
  Utilities::Timer timer(time, 2.0f);
  Frame(time, 0.02f, [&] { timer.Start(); });
  for (int i = 0; i < 10; ++i) Frame(time, 0.02f);
  timer.ManualUpdate();
  float before = timer.Rate();
  // Moving the start back by 0.5 of 2 seconds adds 0.25 to the rate. The timer started at 0, so
  // its start time becomes -0.5.
  timer.OffsetTime(0.5f);
  timer.ManualUpdate();
  EXPECT_NEAR(timer.Rate() - before, 0.25f, 1e-6f);
  EXPECT_FLOAT_EQ(timer.StartTime(), -0.5f);
  EXPECT_TRUE(timer.IsStarted());  // moved before the clock's zero, still running
}

TEST(AccumulateTimer, FiresOnceWhenStrictlyPastItsDuration) {
  engine::Time time;
  int fired = 0;
  Utilities::AccumulateTimer timer(time, 0.1f, [&] { ++fired; });
  for (int i = 0; i < 10; ++i) timer.Update(1.0f);  // before Begin: never fires
  EXPECT_EQ(fired, 0);
  timer.Begin();
  timer.Update(0.05f);
  timer.Update(0.05f);  // exactly the duration: not yet
  EXPECT_EQ(fired, 0);
  EXPECT_FALSE(timer.IsElapsed());
  timer.Update(0.001f);
  timer.Update(1.0f);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(timer.IsElapsed());
  // Begin sets the sum back to zero and arms the callback again.
  timer.Begin();
  EXPECT_FALSE(timer.IsElapsed());
  // Four steps of 0.02 make 0.08, still below 0.1. Six make 0.12; the sum after five is too close
  // to the limit to be checked.
  for (int i = 0; i < 4; ++i) timer.Update(-1.0f);  // a negative step counts one physics step
  EXPECT_EQ(fired, 1);
  timer.Update(-1.0f);
  timer.Update(-1.0f);
  EXPECT_EQ(fired, 2);
}

}  // namespace
