/*
 * Checks that music fades out smoothly and can be restarted in the middle of a fade. The fixture
 * puts a source and its controller on one object, lets the controller remember the authored volume
 * and starts playback. Each test then advances the fade frame by frame.
 */
#include <gtest/gtest.h>

#include "audio/AudioController.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"

namespace {

struct FadeScene : ::testing::Test {
  void SetUp() override {
    auto& obj = scene.CreateGameObject("Music");
    source = &obj.AddComponent<engine::AudioSource>();
    // 80000 samples at 8000 Hz make 10 s of sound, far longer than any test runs, so playback does
    // not stop because the clip ended.
    source->SetClip(std::make_shared<engine::AudioClip>("tone", 1, 8000, std::vector<float>(8000 * 10, 0.25f)));
    source->SetVolume(0.8f);
    controller = &obj.AddComponent<Utilities::AudioController>();
    controller->_audioSource = source;
    loop.RunFrame(0.01f);
    // The volume has to be set before this call, since Replay returns to the value remembered
    // here.
    controller->Awake();  // remembers the volume the source was authored with
    source->Play();
  }
  engine::Scene scene;
  // Built from the scene, so it must stay declared after it: members are initialised in order of
  // declaration.
  engine::FrameLoop loop{scene};
  engine::AudioSource* source = nullptr;
  Utilities::AudioController* controller = nullptr;
};

TEST_F(FadeScene, FadeOutReachesSilenceOverItsFramesThenPauses) {
  controller->FadeOut();  // 0.3 s at 0.01 s a frame: 30 steps
  std::vector<float> volumes;
  // The limit of 40 frames ends the loop if the fade never finishes. The check after it then
  // fails.
  for (int i = 0; i < 40 && controller->Fading(); ++i) {
    loop.RunFrame(0.01f);
    volumes.push_back(source->volume());
  }
  EXPECT_FALSE(controller->Fading());
  EXPECT_EQ(source->volume(), 0.0f);
  EXPECT_FALSE(source->isPlaying());
  ASSERT_GE(volumes.size(), 29u);
  // The range around 30 allows for a frame more or less at either end of the fade and for rounding
  // in the summed time.
  EXPECT_LE(volumes.size(), 32u);
  for (std::size_t i = 1; i < volumes.size(); ++i) EXPECT_LE(volumes[i], volumes[i - 1]);
  // Smooth step: slow at both ends.
  EXPECT_GT(volumes[0], 0.78f);  // a linear fade would be at 0.75 by now
  // Halfway through, a smooth step has covered half the distance, so the volume is near 0.4.
  EXPECT_LT(volumes[volumes.size() / 2], 0.5f);
}

TEST_F(FadeScene, ReplayStopsAFadeAndStartsAgainAtTheAuthoredVolume) {
  controller->FadeOut();
  for (int i = 0; i < 10; ++i) loop.RunFrame(0.01f);
  ASSERT_LT(source->volume(), 0.8f);
  controller->Replay();
  EXPECT_FALSE(controller->Fading());
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);
  EXPECT_TRUE(source->isPlaying());
  // Ten more frames would lower the volume again if the old fade were still running.
  for (int i = 0; i < 10; ++i) loop.RunFrame(0.01f);
  EXPECT_FLOAT_EQ(source->volume(), 0.8f);  // the stopped fade does not come back
}

}  // namespace
