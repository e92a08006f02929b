/*
 * Checks events, the frame clock, text formatting and random numbers, each on its own without a
 * scene. The clock tests follow the loop that callers need: begin a frame, take fixed steps until
 * none is due, closing each one, then end the frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Event.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

TEST(Event, HandlersMaySubscribeUnsubscribeAndReenter) {
  Event<int> ev;
  std::vector<std::string> log;
  // Declared before the handlers because the first one captures both tokens by reference and reads
  // them when it runs.
  Event<int>::Token self = 0, other = 0;
  self = ev.Subscribe([&](int v) {
    log.push_back("a" + std::to_string(v));
    ev.Unsubscribe(self);
    ev.Unsubscribe(other);
    ev.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    // The nested call logs nothing: both original handlers are already unsubscribed, and the new
    // one does not run until the outer Invoke has finished.
    if (v == 1) ev.Invoke(2);
  });
  other = ev.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
  ev.Invoke(1);
  ev.Invoke(3);
  std::vector<std::string> expected{"a1", "late3"};
  EXPECT_EQ(log, expected);
  ev.Unsubscribe(12345);  // never handed out: harmless
}

TEST(Time, TimeScaleSlowsPhysicsSteps) {
  struct Case {
    float scale;
    int steps;
  };
  // Sixty frames make one second; at 0.02 s per step that is 50 steps, or 10 at scale 0.2.
  for (Case c : {Case{1.0f, 50}, Case{0.2f, 10}, Case{0.0f, 0}}) {
    Time t;
    t.SetTimeScale(c.scale);
    int steps = 0;
    for (int f = 0; f < 60; ++f) {
      t.BeginFrame(1.0f / 60.0f);
      while (t.NextFixedStep()) {
        ++steps;
        t.EndFixedStep();
      }
      t.EndFrame();
    }
    EXPECT_EQ(steps, c.steps) << "scale " << c.scale;
  }
}

TEST(Time, FrameTimeIsCappedAndPhysicsClockReadsStepStart) {
  Time t;
  t.BeginFrame(5.0f);
  EXPECT_FLOAT_EQ(t.deltaTime(), 1.0f / 3.0f);
  int steps = 0;
  float firstStart = -1;
  while (t.NextFixedStep()) {
    if (steps == 0) firstStart = t.time();
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.02f);
    ++steps;
    t.EndFixedStep();
  }
  // The capped third of a second holds 16 whole steps of 0.02, and the last starts at 15 * 0.02 =
  // 0.3.
  EXPECT_EQ(steps, 16);
  EXPECT_FLOAT_EQ(firstStart, 0.0f);
  EXPECT_FLOAT_EQ(t.fixedTime(), 0.3f);
  t.SetTimeScale(500);
  EXPECT_FLOAT_EQ(t.timeScale(), 100);
}

TEST(Format, ShortestRoundTripText) {
  EXPECT_EQ(ToText(2.0f), "2");
  EXPECT_EQ(ToText(0.5f), "0.5");
  // The float just below 2.2 needs all eight digits to read back as itself.
  EXPECT_EQ(ToText(std::nextafter(2.2f, 0.0f)), "2.1999998");
  EXPECT_EQ(ToText(true), "True");
  EXPECT_EQ(Str("t=", 2.0f, " ok=", false), "t=2 ok=False");
}

TEST(Random, SeedReproducesAndRangesHoldTheirEnds) {
  Random::InitState(7);
  std::vector<float> a;
  for (int i = 0; i < 5; ++i) a.push_back(Random::Range(0.0f, 1.0f));
  Random::InitState(7);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a[static_cast<size_t>(i)], Random::Range(0.0f, 1.0f));
  for (int i = 0; i < 1000; ++i) {
    int v = Random::Range(0, 3);
    EXPECT_GE(v, 0);
    EXPECT_LT(v, 3);
  }
  // An empty integer range returns its lower bound, although the upper end is otherwise excluded.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
