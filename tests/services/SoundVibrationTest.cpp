/*
 * Checks the gaps between repeated sounds, muting, the thinning of vibration requests and the
 * vibration switch. GameAudio gives the hub its sound manager before Start, registers the hub in
 * the ServiceLocator and only then adds the SoundWrapper. The locator and the Vibrator instance
 * are shared beyond one test, so TearDown resets both.
 */
#include <gtest/gtest.h>

#include "ServiceTestScene.h"
#include "audio/SoundManager.h"
#include "audio/SoundManagerChannel.h"
#include "audio/SoundWrapper.h"
#include "audio/VibrationButton.h"
#include "audio/VibrationManager.h"
#include "engine/device/DeviceVibrator.h"
#include "services/Vibrator.h"
#include "utilities/ServiceLocator.h"

using namespace servicetest;
using Game::SoundNames;
using Game::SoundWrapper;

namespace {

// The game's wiring: the hub with its sound manager, registered where gameplay finds it.
struct GameAudio : ::testing::Test {
  void SetUp() override {
    manager = &s.scene.CreateGameObject("SoundManager").AddComponent<Orvane::SoundManager>();
    s.service->soundManager = manager;
    s.Start();
    // Drops whatever an earlier test registered before this scene's hub goes in.
    Utilities::ServiceLocator::Clear();
    Utilities::ServiceLocator::Register<SystemService>(s.service);
    wrapper = &s.scene.CreateGameObject("SoundWrapper").AddComponent<SoundWrapper>();
    s.Frames(1);
  }
  void TearDown() override {
    Utilities::ServiceLocator::Clear();
    // The clock set by the vibration test refers to this scene's time. TearDown runs before the
    // fixture's members are destroyed, so the shared vibrator never keeps a reference to a dead
    // scene.
    Orvane::HyperCasual::Vibrator::Instance().SetClock({});
  }
  float LastHit() const { return wrapper->Find(SoundNames::Hit)->LastPlayedTime(); }

  ServiceScene s;
  Orvane::SoundManager* manager = nullptr;
  SoundWrapper* wrapper = nullptr;
};

TEST_F(GameAudio, RepeatedHitsKeepTheirGap) {
  wrapper->PlaySound(SoundNames::Hit);
  const float first = LastHit();
  EXPECT_EQ(first, s.scene.time().time());
  // The sound may land on any channel, so the ones in use are searched for its clip.
  bool onChannel = false;
  for (int i = 0; i < manager->SeChannelCountInUse(); ++i)
    onChannel |= manager->SeChannel(i)->ClipName() == std::optional<std::string>("Hit");
  EXPECT_TRUE(onChannel);
  const float gap = wrapper->Find(SoundNames::Hit)->CurrentInterval();
  EXPECT_GE(gap, 0.5f);
  EXPECT_LE(gap, 1.0f);
  // The gap is drawn between 0.5 and 1.0 s: 0.3 s is below the shortest, and with the later 0.8 s
  // the total of 1.1 s is above the longest.
  s.Seconds(0.3);
  wrapper->PlaySound(SoundNames::Hit);  // within any gap that can be drawn
  EXPECT_EQ(LastHit(), first);
  s.Seconds(0.8);
  wrapper->PlaySound(SoundNames::Hit);  // past every gap
  EXPECT_GT(LastHit(), first);
  // The other sound keeps its own gap.
  wrapper->PlaySound(SoundNames::LevelComplete);
  EXPECT_EQ(wrapper->Find(SoundNames::LevelComplete)->LastPlayedTime(), s.scene.time().time());
}

TEST_F(GameAudio, TheGapRunsOnScaledTime) {
  // At quarter speed 1.9 s gives 0.475 s of game time, still inside the shortest gap; with 2.3 s
  // more it is 1.05 s, past the longest.
  s.scene.time().SetTimeScale(0.25f);
  wrapper->PlaySound(SoundNames::Hit);
  const float first = LastHit();
  s.Seconds(1.9);  // under half a second of game time
  wrapper->PlaySound(SoundNames::Hit);
  EXPECT_EQ(LastHit(), first);
  s.Seconds(2.3);  // over one second of game time
  wrapper->PlaySound(SoundNames::Hit);
  EXPECT_GT(LastHit(), first);
}

TEST_F(GameAudio, UnknownSoundAndMuting) {
  // With no sound data left, even a valid name is unknown and has to end in a warning.
  wrapper->_soundDataList.clear();
  std::string warned;
  auto token = engine::Log::OnMessage().Subscribe([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::Warning) warned = m;
  });
  wrapper->PlaySound(SoundNames::Hit);
  // The handler writes to a local string, so it is removed before the string goes out of scope.
  engine::Log::OnMessage().Unsubscribe(token);
  EXPECT_EQ(warned, "[SoundWrapper.PlaySound] unknown sound name Hit");
  wrapper->SetMuted(true);
  EXPECT_TRUE(manager->Muted());
  wrapper->SetMuted(false);
  EXPECT_FALSE(manager->Muted());
}

TEST_F(GameAudio, VibrationRequestsAreThinnedTwice) {
  // This local name hides the fixture's sound manager for the rest of the test.
  auto& manager = s.scene.CreateGameObject("VibrationManager").AddComponent<Game::VibrationManager>();
  auto& clock = s.scene.time();
  // Puts the vibrator on the scene's time, so the simulated frames count as two seconds however
  // fast they really run. Unscaled time keeps the time scale out of it.
  Orvane::HyperCasual::Vibrator::Instance().SetClock([&clock] { return static_cast<double>(clock.unscaledTime()); });
  const long long before = engine::DeviceVibrator::RequestCount();
  manager.VibrateWeak();  // inside the manager's first interval: dropped
  EXPECT_EQ(engine::DeviceVibrator::RequestCount(), before);
  for (int frame = 0; frame < 120; ++frame) {  // two seconds at 60 frames per second
    s.Frames(1);
    manager.VibrateWeak();
  }
  const long long fired = engine::DeviceVibrator::RequestCount() - before;
  // The manager lets one request through per 0.1 s; the vibrator keeps 0.125 s between pulses,
  // so every second request of the manager is swallowed: one pulse per 0.2 s.
  EXPECT_GE(fired, 9);
  EXPECT_LE(fired, 11);

  s.service->SetEnableVibration(false);
  // Counted anew after switching off, so a single further request to the device would fail the
  // test.
  const long long off = engine::DeviceVibrator::RequestCount();
  for (int frame = 0; frame < 60; ++frame) {
    s.Frames(1);
    manager.VibrateWeak();
  }
  EXPECT_EQ(engine::DeviceVibrator::RequestCount(), off);
}

TEST(VibrationButton, ClicksFlipTheSwitchAndReportIt) {
  engine::Scene scene;
  auto& button = scene.CreateGameObject("Button").AddComponent<Orvane::HyperCasual::VibrationButton>();
  std::vector<bool> reported;
  // The first argument is the starting state of the switch; with false as the second, the button
  // sits at zero scale, yet clicks still work.
  button.ManunalStart(true, false, [&](bool on) { reported.push_back(on); });
  EXPECT_TRUE(button.showingOnSprite);
  EXPECT_EQ(button.transform().localScale().x, 0.0f);
  button.OnClick();
  button.OnClick();
  // The callback receives the new state: starting from on, the first click reports false and the
  // second true.
  EXPECT_EQ(reported, (std::vector<bool>{false, true}));
  EXPECT_TRUE(button.showingOnSprite);
}

}  // namespace
