/*
 * Plays pointer events into a scene and checks the press, drag and release values that the
 * controller derives from them. Pointer.Step applies one frame of events and then takes one
 * sample, and the state a test sees depends on the samples taken before. Presses, moves and
 * releases therefore have to be played in order, and an empty Step stands for a frame without
 * events.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "utilities/InputController.h"

using engine::PointerEvent;
using engine::Vector3;

namespace {

struct Pointer {
  engine::Scene scene;
  // Built from the scene, so it has to be declared after it.
  Game::InputController input{scene};
  // Width 1000 and height 2000 are the divisors behind the normalized values expected below.
  Pointer() { scene.EnsureSystem<engine::Screen>().Set(1000, 2000, 400.0f); }
  // One frame's events followed by one physics-step sample.
  void Step(std::vector<PointerEvent> events = {}) {
    scene.EnsureSystem<engine::Input>().ApplyFrame(events);
    input.ManualFixedUpdate();
  }
  static PointerEvent Down(float x, float y) { return {PointerEvent::Kind::Down, {x, y}, 0}; }
  static PointerEvent Move(float x, float y) { return {PointerEvent::Kind::Move, {x, y}, 0}; }
  static PointerEvent Up(float x, float y) { return {PointerEvent::Kind::Up, {x, y}, 0}; }
};

TEST(InputController, StartsUpWithoutAReleaseOnTheFirstSample) {
  Pointer p;
  // Before the first sample the position is the middle of the screen with 0.5 in z as well; a real
  // sample gives z = 0.
  EXPECT_EQ(p.input.NormalizedInputPosition(), Vector3(0.5f, 0.5f, 0.5f));
  p.Step();
  EXPECT_TRUE(p.input.IsUp());
  EXPECT_FALSE(p.input.IsDown());
  EXPECT_FALSE(p.input.IsReleased());
  EXPECT_FALSE(p.input.IsPressed());
}

TEST(InputController, PressThenDragGivesDragValuesFromThePressPoint) {
  Pointer p;
  p.Step();
  p.Step({Pointer::Down(100, 200)});
  EXPECT_TRUE(p.input.IsPressed());
  EXPECT_TRUE(p.input.IsDown());
  EXPECT_FALSE(p.input.IsMove());
  EXPECT_EQ(p.input.PressedPosition(), Vector3(100, 200, 0));
  EXPECT_EQ(p.input.DeltaInputPosition(), Vector3::zero());
  EXPECT_EQ(p.input.Direction(), Vector3::zero());
  EXPECT_EQ(p.input.InputForwardAxis(), 0.0f);
  EXPECT_EQ(p.input.NormalizedInputPosition(), Vector3(0.1f, 0.1f, 0.0f));
  // Maps 0..1 to -1..1, so 0.1 becomes -0.8.
  EXPECT_EQ(p.input.NormalizedCentroidInputPosition(), Vector3(0.1f * 2 - 1, 0.1f * 2 - 1, 0.0f));

  p.Step();  // held still
  EXPECT_TRUE(p.input.IsMove());
  EXPECT_FALSE(p.input.IsPressed());
  EXPECT_EQ(p.input.DiffPressedInputPosition(), Vector3::zero());
  EXPECT_EQ(p.input.Direction(), Vector3::zero());
  // A drag of zero counts as positive once the pointer is held, so both axes read 1 here, although
  // they were 0 in the press step.
  EXPECT_EQ(p.input.InputForwardAxis(), 1.0f);
  EXPECT_EQ(p.input.InputRightAxis(), 1.0f);

  p.Step({Pointer::Move(70, 160)});
  EXPECT_EQ(p.input.BeforeInputPosition(), Vector3(100, 200, 0));
  EXPECT_EQ(p.input.DeltaInputPosition(), Vector3(-30, -40, 0));
  EXPECT_EQ(p.input.DiffPressedInputPosition(), Vector3(-30, -40, 0));
  // The drag (-30, -40) has length 50, which gives -0.6 and -0.8.
  EXPECT_EQ(p.input.Direction(), Vector3(-0.6f, -0.8f, 0));
  EXPECT_EQ(p.input.DeltaDirection(), Vector3(-0.6f, -0.8f, 0));
  EXPECT_EQ(p.input.InputForwardAxis(), -1.0f);
  EXPECT_EQ(p.input.InputRightAxis(), -1.0f);
  // Each axis is divided by its own screen side: -30 / 1000 and -40 / 2000.
  EXPECT_EQ(p.input.DiffPressedInputPositionNormalizedScreen(), Vector3(-0.03f, -0.02f, 0));

  p.Step();  // still held at the same place: no movement, direction from the press point stays
  EXPECT_EQ(p.input.DeltaInputPosition(), Vector3::zero());
  EXPECT_EQ(p.input.DeltaDirection(), Vector3::zero());
  EXPECT_EQ(p.input.Direction(), Vector3(-0.6f, -0.8f, 0));
}

TEST(InputController, ReleaseShowsInTheStepAfterTheFingerLifts) {
  Pointer p;
  p.Step();
  p.Step({Pointer::Down(10, 10)});
  p.Step({Pointer::Move(50, 10)});
  p.Step({Pointer::Up(60, 10)});  // the lift itself still counts as held
  EXPECT_TRUE(p.input.IsDown());
  EXPECT_FALSE(p.input.IsReleased());
  EXPECT_EQ(p.input.InputPosition(), Vector3(60, 10, 0));
  p.Step();
  EXPECT_TRUE(p.input.IsReleased());
  EXPECT_TRUE(p.input.IsUp());
  // The drag from the press point and the axes drop to zero on release, while the position and the
  // last step's direction stay.
  EXPECT_EQ(p.input.DiffPressedInputPosition(), Vector3::zero());
  EXPECT_EQ(p.input.InputRightAxis(), 0.0f);
  EXPECT_EQ(p.input.DeltaDirection(), Vector3(1, 0, 0));  // keeps its last value
  EXPECT_EQ(p.input.InputPosition(), Vector3(60, 10, 0));
  p.Step();
  EXPECT_FALSE(p.input.IsReleased());
}

TEST(InputController, ATapWithinOneStepIsAPressThenARelease) {
  Pointer p;
  p.Step();
  // Both events fall into a single sample. The press must not be lost, so this sample counts as
  // held and the release is put off to the next one.
  p.Step({Pointer::Down(5, 5), Pointer::Up(5, 5)});
  EXPECT_TRUE(p.input.IsPressed());
  EXPECT_TRUE(p.input.IsDown());
  p.Step();
  EXPECT_TRUE(p.input.IsReleased());
  EXPECT_FALSE(p.input.IsDown());
}

TEST(InputController, SecondFingerIsIgnored) {
  Pointer p;
  // The helpers use 0 as the last field; with 1 the event changes neither the held state nor the
  // position.
  p.Step({{PointerEvent::Kind::Down, {300, 300}, 1}});
  EXPECT_FALSE(p.input.IsDown());
  EXPECT_EQ(p.input.InputPosition(), Vector3::zero());
}

}  // namespace
