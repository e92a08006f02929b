/*
 * Runs a scripted drag through the real frame loop and checks what the game's input controller
 * makes of it. The script feeds the loop, the loop drives physics steps, and in each step the
 * Sampler updates the controller and notes what it reports. The notes are then checked for order
 * and number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/device/Screen.h"
#include "engine/input/ScriptedInputSource.h"
#include "utilities/InputController.h"

namespace {

// Samples the controller once per physics step, as the game's top-level component does.
struct Sampler : engine::Component {
  // Must be set before the first frame, because FixedUpdate uses it without a null check.
  Game::InputController* input = nullptr;
  std::vector<std::string> facts;
  void FixedUpdate() override {
    // The update comes first, so that the queries below describe this step and not the one before.
    input->ManualFixedUpdate();
    if (input->IsPressed()) facts.push_back("pressed");
    if (input->IsReleased()) facts.push_back("released");
    if (input->IsMove() && input->DiffPressedInputPosition().x > 0) facts.push_back("drag right");
  }
};

TEST(ScriptedInput, ReachesTheInputControllerThroughTheFrameLoop) {
  std::string error;
  auto script = engine::ScriptedInputSource::Parse("0.10 down 100 500\n0.20 move 180 500\n0.30 up 180 500\n", "drag", error);
  ASSERT_NE(script, nullptr) << error;
  engine::Scene scene;
  scene.EnsureSystem<engine::Screen>().Set(540, 960, 320.0f);
  Game::InputController input(scene);
  auto& sampler = scene.CreateGameObject("sampler").AddComponent<Sampler>();
  sampler.input = &input;
  engine::FrameLoop loop(scene);
  loop.SetInputSource(script.get());
  // 30 frames of 1/60 s make 0.5 s, which leaves time after the release at 0.30 for a physics step
  // to see it.
  for (int i = 0; i < 30; ++i) loop.RunFrame(1.0f / 60.0f);
  // One press, a drag to the right sampled in several steps, one release.
  ASSERT_FALSE(sampler.facts.empty());
  EXPECT_EQ(sampler.facts.front(), "pressed");
  EXPECT_EQ(sampler.facts.back(), "released");
  EXPECT_EQ(std::count(sampler.facts.begin(), sampler.facts.end(), "pressed"), 1);
  EXPECT_GE(std::count(sampler.facts.begin(), sampler.facts.end(), "drag right"), 3);
  EXPECT_FLOAT_EQ(input.InputPosition().x, 180.0f);
  EXPECT_TRUE(input.IsUp());
}

}  // namespace
