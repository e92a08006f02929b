#include <gtest/gtest.h>

#include "SignalAnalysis.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace {

// No device is opened, so the scene's audio advances on the frame clock: deterministic.
class AudioSourceTest : public ::testing::Test {
 protected:
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) loop_.RunFrame(dt);
  }
  engine::AudioSource& MakeSource(float seconds) {
    auto& source = scene_.CreateGameObject("Speaker").AddComponent<engine::AudioSource>();
    source.SetClip(audiotest::MakeSine(440.0f, seconds, 48000, 1, 0.5f));
    return source;
  }

  engine::Scene scene_;
  engine::FrameLoop loop_{scene_};
};

TEST_F(AudioSourceTest, PlaysRunsOutAndStops) {
  auto& source = MakeSource(0.5f);
  EXPECT_FALSE(source.isPlaying());
  source.Play();
  EXPECT_TRUE(source.isPlaying());  // at once, before the mixer has seen it
  EXPECT_EQ(source.time(), 0.0f);
  Frames(10, 0.025f);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.25f, 1e-4f);
  EXPECT_EQ(source.timeSamples(), 12000);
  Frames(11, 0.025f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.5f, 1e-4f);  // held at the end until the next play
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndPitchChangesTheRate) {
  auto& source = MakeSource(1.0f);
  source.Play();
  Frames(4, 0.05f);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  Frames(4, 0.05f);
  EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
  source.SetTime(0.1f);  // moving a paused source keeps it paused
  Frames(2, 0.05f);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.1f, 1e-4f);
  source.SetTime(0.2f);
  source.SetPitch(2.0f);
  source.UnPause();
  EXPECT_TRUE(source.isPlaying());
  Frames(4, 0.05f);
  EXPECT_NEAR(source.time(), 0.6f, 1e-4f);
  Frames(4, 0.05f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndWraps) {
  auto& source = MakeSource(0.1f);
  source.SetLoop(true);
  source.Play();
  Frames(10, 0.025f);  // 0.25 s of a 0.1 s clip
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 0.05f, 1e-4f);
  source.SetLoop(false);
  Frames(4, 0.025f);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StartsFromASetTimeAndClampsSettings) {
  auto& source = MakeSource(0.5f);
  source.SetTime(0.4f);
  EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
  source.Play();
  EXPECT_NEAR(source.time(), 0.4f, 1e-4f);
  Frames(5, 0.025f);
  EXPECT_FALSE(source.isPlaying());
  source.SetVolume(3.0f);
  source.SetPitch(-1.0f);
  EXPECT_EQ(source.volume(), 1.0f);
  EXPECT_EQ(source.pitch(), 0.0f);
}

TEST_F(AudioSourceTest, DisablingStopsAndDestroyingGivesTheVoiceBack) {
  auto& source = MakeSource(0.5f);
  source.Play();
  auto* audio = scene_.GetSystem<engine::AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->voicesInUse(), 1u);
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  scene_.DestroyImmediate(source.gameObject());
  EXPECT_EQ(audio->voicesInUse(), 0u);
}

}  // namespace

namespace {

// More requests in one frame than the command queue holds: none is lost and the order holds.
TEST_F(AudioSourceTest, ABurstBeyondTheQueueKeepsEveryRequestInOrder) {
  auto& source = MakeSource(0.1f);
  source.Play();
  for (int i = 0; i < 3001; ++i) source.SetLoop(i % 2 == 0);  // ends on loop = true
  Frames(12, 0.025f);  // three times the clip's length
  EXPECT_TRUE(source.isPlaying());
  for (int i = 0; i < 3000; ++i) source.SetLoop(i % 2 == 0);  // ends on loop = false
  Frames(6, 0.025f);
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
