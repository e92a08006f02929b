/*
 * Tests the sound manager from its decibel conversion up to the game's own effects. Most tests use
 * a fixture that writes short tones to a temporary folder, builds a scene with a manager and steps
 * time by running frames with a chosen length. Clips load in the background in real time, so tests
 * usually preload them with zero-length frames before they measure playback. Channels act on ends,
 * delays and fades when a frame advances them, which is why many checks follow one extra frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <thread>

#include "TempFolder.h"
#include "audio/SoundManager.h"
#include "audio/SoundManagerChannel.h"
#include "audio/SoundManagerClip.h"
#include "audio/SoundManagerClipManager.h"
#include "engine/app/FrameLoop.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavCodec.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace {

namespace fs = std::filesystem;
using Orvane::SoundManager;

// Writes a mono 440 Hz sine at half amplitude as a 16-bit WAV file; the file's stem becomes the
// clip name.
void WriteTone(const fs::path& file, float seconds) {
  // 0.1 s gives 4800 samples; rounding keeps a float product just below a whole number from losing
  // one.
  auto frames = static_cast<std::size_t>(std::lround(seconds * 48000));
  std::vector<float> data(frames);
  for (std::size_t i = 0; i < frames; ++i)
    data[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
  engine::AudioClip clip(file.stem().string(), 1, 48000, std::move(data));
  auto bytes = engine::WavCodec::Encode(clip, engine::WavCodec::SampleFormat::Pcm16);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

// A scene with a sound manager over a temporary sound folder. No device is opened, so audio
// advances with the frames: a sound of 0.1 s ends after 0.1 s of frames.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = temp_.path();
    fs::create_directories(root_ / "Sounds");
    // The lengths are far enough apart that tests can tell which effect ends first.
    for (auto [name, seconds] : {std::pair{"Short", 0.1f}, {"Mid", 0.3f}, {"Long", 0.5f}, {"Longer", 0.6f}})
      WriteTone(root_ / "Sounds" / (std::string(name) + ".wav"), seconds);
    // Exists under the sound folder but is no audio, for the test of failed loads.
    std::ofstream(root_ / "Sounds/Picture.png") << "not a sound";
    scene_.EnsureSystem<engine::AudioSystem>().SetContentRoot(root_);
    // Collects only exception-level lines, so tests can count how often a failed load is reported.
    logToken_ = engine::Log::OnMessage().Subscribe([this](engine::LogLevel level, const std::string& line) {
      if (level == engine::LogLevel::Exception) exceptions_.push_back(line);
    });
  }
  // The callback captures this, so it has to go before the fixture is destroyed.
  void TearDown() override { engine::Log::OnMessage().Unsubscribe(logToken_); }

  // Sets the channel count and cache size while the creation batch is still open, so both are in
  // place before it closes at the return.
  SoundManager& MakeManager(int seChannels = 4, int cacheSize = 32) {
    engine::Scene::CreationBatch batch(scene_);
    auto& m = scene_.CreateGameObject("SoundManager").AddComponent<SoundManager>();
    m.seChannelCount = seChannels;
    m.clipCacheSize = cacheSize;
    return m;
  }

  // Runs n frames of dt seconds each: Frames(5, 0.02f) moves time on by 0.1 s.
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) loop_.RunFrame(dt);
  }
  // Frames without time passing until the clips have loaded (and one more, so they are taken).
  void WaitLoaded(SoundManager& m, const std::vector<std::string>& names) {
    // The limit is in wall-clock time, because frames of length zero never move the scene's time;
    // a stuck load fails after ten seconds instead of hanging.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m.IsAnyClipLoading(names) && std::chrono::steady_clock::now() < deadline) {
      loop_.RunFrame(0.0f);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(m.IsAnyClipLoading(names));
  }
  void Preloaded(SoundManager& m, const std::vector<std::string>& names) {
    m.Preload(names);
    WaitLoaded(m, names);
  }
  // The linear gain on the audio source, whereas the channel's own volumes are in decibels.
  static float SourceVolume(const SoundManager::Channel* c) { return c->Source()->volume(); }

  // Members are destroyed in reverse order: the loop goes before the scene it refers to, and the
  // folder outlives both.
  TestSupport::TempFolder temp_{"sound"};
  fs::path root_;
  engine::Scene scene_;
  engine::FrameLoop loop_{scene_};
  engine::Event<engine::LogLevel, const std::string&>::Token logToken_ = 0;
  std::vector<std::string> exceptions_;
};

// Amplitude converts as 20 * log10(x): 0.5 gives about -6.02 dB and -80 dB gives 0.0001. Zero and
// negative input, which have no finite logarithm, give the lowest float.
TEST(SoundManagerDecibel, ConvertsBothWays) {
  EXPECT_EQ(SoundManager::ToDecibel(0.0f), std::numeric_limits<float>::lowest());
  EXPECT_EQ(SoundManager::ToDecibel(-1.0f), std::numeric_limits<float>::lowest());
  EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1.0f), 0.0f);
  EXPECT_NEAR(SoundManager::ToDecibel(0.5f), -6.0206f, 1e-3f);
  EXPECT_NEAR(SoundManager::FromDecibel(-6.0f), 0.501f, 1e-3f);
  EXPECT_FLOAT_EQ(SoundManager::FromDecibel(0.0f), 1.0f);
  EXPECT_NEAR(SoundManager::FromDecibel(-80.0f), 1e-4f, 1e-9f);
}

TEST_F(SoundManagerTest, MakesItsChannelsAsChildObjects) {
  auto& m = MakeManager(3);
  std::vector<std::string> names;
  for (engine::Transform* child : m.transform().children()) {
    names.push_back(child->gameObject().name());
    EXPECT_NE(child->gameObject().GetComponent<engine::AudioSource>(), nullptr);
  }
  // The order matters too: both music channels come first, then the three effect channels asked
  // for.
  EXPECT_EQ(names, (std::vector<std::string>{"BgmChannel0", "BgmChannel1", "SeChannel0", "SeChannel1", "SeChannel2"}));
  EXPECT_EQ(m.SeChannelCountInUse(), 3);
}

TEST_F(SoundManagerTest, LevelsAddUpInDecibelsAndTheFloorSilences) {
  auto& m = MakeManager();
  Preloaded(m, {"Short"});
  m.SetMasterVolume(-6.0f);
  m.SetSeVolume(-3.0f);
  // Master -6, effects -3 and the sound's own -3 add up to -12 dB, a gain of about 0.25.
  int ch = m.PlaySe("Short", -3.0f);
  ASSERT_EQ(ch, 0);
  loop_.RunFrame(0.01f);
  EXPECT_NEAR(SourceVolume(m.SeChannel(ch)), SoundManager::FromDecibel(-12.0f), 1e-5f);
  EXPECT_FLOAT_EQ(m.SeChannel(ch)->Volume(), -12.0f);

  m.SetMasterVolume(0.0f);
  m.SetSeVolume(0.0f);
  struct Case {
    float master, se, volume;
    bool plays;
  };
  // The sum decides: -80 dB or less is refused, as with -50 - 25 - 5 = -80, while -79.5 plays. The
  // last case plays because the +10 master lifts -85 to -75.
  for (Case c : {Case{0, 0, -90, false}, Case{0, 0, -80, false}, Case{-50, -25, -5, false}, Case{0, 0, -79.5f, true},
                 Case{10, 0, -85, true}}) {
    m.SetMasterVolume(c.master);
    m.SetSeVolume(c.se);
    int r = m.PlaySe("Short", c.volume);
    EXPECT_EQ(r != SoundManager::INVALID_CHANNEL, c.plays) << c.master << " " << c.se << " " << c.volume;
  }
  m.SetMasterVolume(0.0f);
  m.SetSeVolume(0.0f);
  m.StopAllSe();
  m.SetMuted(true);
  EXPECT_EQ(m.PlaySe("Short"), SoundManager::INVALID_CHANNEL);
  m.PlayBgm("Long");
  // No frame has run since StopAllSe, so the channel must be free at once, and the muted requests
  // must not have taken one.
  EXPECT_FALSE(m.SeChannel(0)->Busy());
  EXPECT_FALSE(m.BgmPlaying());
}

// All four channels are taken, with ends at 0.5 s, never, 0.3 s and 0.6 s. The fifth request
// therefore replaces Mid on channel 2.
TEST_F(SoundManagerTest, FifthEffectCutsOffTheOneEndingFirstButNeverALoop) {
  auto& m = MakeManager();
  Preloaded(m, {"Short", "Mid", "Long", "Longer"});
  EXPECT_EQ(m.PlaySe("Long"), 0);
  EXPECT_EQ(m.PlaySe("Short", 0, /*loop=*/true), 1);  // shortest, but looping
  EXPECT_EQ(m.PlaySe("Mid"), 2);
  EXPECT_EQ(m.PlaySe("Longer"), 3);
  EXPECT_EQ(m.PlaySe("Longer"), 2);  // Mid ends first
  EXPECT_EQ(m.SeChannel(2)->ClipName(), "Longer");
  EXPECT_EQ(m.SeChannel(1)->ClipName(), "Short");
  // An infinite end time keeps a loop from ever being the one that ends first.
  EXPECT_EQ(m.SeChannel(1)->EstimatedEndTime(), std::numeric_limits<double>::infinity());
}

// If no channel has a finite end there is nothing to cut off, so the request is refused and the
// loops keep their clips.
TEST_F(SoundManagerTest, WithEveryChannelLoopingNothingPlays) {
  auto& m = MakeManager();
  Preloaded(m, {"Short", "Mid"});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.PlaySe("Short", 0, true), i);
  EXPECT_EQ(m.PlaySe("Mid"), SoundManager::INVALID_CHANNEL);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.SeChannel(i)->ClipName(), "Short");
  m.StopAllLoopSe();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.SeChannel(i)->Busy());
}

TEST_F(SoundManagerTest, StopSameRestartsOnTheSameChannel) {
  auto& m = MakeManager();
  Preloaded(m, {"Short", "Mid"});
  EXPECT_EQ(m.PlaySe("Mid"), 0);
  EXPECT_EQ(m.PlaySe("Short"), 1);
  Frames(5, 0.02f);
  const engine::AudioSource* source = m.SeChannel(0)->Source();
  // Five frames of 0.02 s at pitch 1 put Mid at 0.1 s, so the restart below shows as a jump back
  // to 0.
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
  EXPECT_EQ(m.PlaySe("Mid", 0, false, /*stopSame=*/true), 0);  // channel 2 is free, yet the old one restarts
  EXPECT_EQ(source->time(), 0.0f);
  EXPECT_TRUE(source->isPlaying());
  // The restart must give up its old hold on the clip when it takes the new one; a count of 2
  // would keep the clip in the cache for good.
  EXPECT_EQ(m.SeChannel(0)->HeldClip()->ReferenceCount(), 1);
  // Short has used up its 0.1 s, but no further advance has freed channel 1, so the next free one
  // is 2.
  EXPECT_EQ(m.PlaySe("Mid"), 2);  // without stopSame it goes to a free channel
}

TEST_F(SoundManagerTest, EffectsFreeTheirChannelWhenTheyEndEvenWithinOneFrame) {
  auto& m = MakeManager();
  Preloaded(m, {"Short"});
  int ch = m.PlaySe("Short");
  // Keeps the clip reachable after the channel has let go, so its count can still be read.
  auto clip = m.SeChannel(ch)->HeldClip();
  EXPECT_TRUE(m.SeChannel(ch)->Playing());
  // 0.08 s of the 0.1 s sound have passed, so the channel is still taken.
  Frames(4, 0.02f);
  EXPECT_TRUE(m.SeChannel(ch)->Busy());
  Frames(2, 0.02f);  // 0.12 s: the mixer ran out, the next advance sees it
  loop_.RunFrame(0.02f);
  EXPECT_FALSE(m.SeChannel(ch)->Busy());
  EXPECT_EQ(clip->ReferenceCount(), 0);

  // A long frame (a hitch) swallows the whole sound between two advances.
  ch = m.PlaySe("Short");
  loop_.RunFrame(0.3f);
  // The long frame uses up the sound; the following advance notices and frees the channel.
  loop_.RunFrame(0.02f);
  EXPECT_FALSE(m.SeChannel(ch)->Busy());
}

TEST_F(SoundManagerTest, DelayedEffectStartsOnceTheDelayHasPassedAndTheClipHasLoaded) {
  auto& m = MakeManager();
  // Clip loaded first, then the delay decides: it starts on the advance after the delay ran out.
  Preloaded(m, {"Mid"});
  int ch = m.PlaySe("Mid", 0, false, false, 1, /*delay=*/0.1f);
  EXPECT_TRUE(m.SeChannel(ch)->Busy());
  // Two frames use up exactly 0.1 s, yet the effect waits for the next advance.
  Frames(2, 0.05f);
  EXPECT_FALSE(m.SeChannel(ch)->Playing());
  loop_.RunFrame(0.05f);
  EXPECT_TRUE(m.SeChannel(ch)->Playing());

  // Delay long gone, clip still loading: it starts in the very advance that takes the clip.
  int other = m.PlaySe("Long", 0, false, false, 1, 0.01f);
  // 0.1 s pass against a delay of 0.01 s, so from here only the load can hold the effect back.
  loop_.RunFrame(0.05f);
  loop_.RunFrame(0.05f);
  while (m.IsClipLoading("Long")) {
    EXPECT_FALSE(m.SeChannel(other)->Playing());
    // A waiting effect already occupies its channel, so it can't be given to another as if it were
    // free.
    EXPECT_TRUE(m.SeChannel(other)->Busy());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    loop_.RunFrame(0.0f);
  }
  EXPECT_TRUE(m.SeChannel(other)->Playing());
}

TEST_F(SoundManagerTest, CacheEvictsTheLeastRecentlyRequestedFinishedClips) {
  for (int i = 0; i < 40; ++i) WriteTone(root_ / "Sounds" / ("Clip" + std::to_string(i) + ".wav"), 0.02f);
  // With 40 channels all clips can be held at once, 8 more than the cache limit of 32.
  auto& m = MakeManager(40, 32);
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("Clip" + std::to_string(i));
  for (const auto& n : names) EXPECT_NE(m.PlaySe(n), SoundManager::INVALID_CHANNEL);
  WaitLoaded(m, names);
  const auto* cache = m.GetClipManager();
  // The limit gives way to clips in use: none may be evicted while a channel holds it.
  EXPECT_EQ(cache->Count(), 40);  // all held by their channels
  Frames(2, 0.02f);
  loop_.RunFrame(0.02f);  // every effect has ended and let go
  for (int i = 0; i < 40; ++i) ASSERT_FALSE(m.SeChannel(i)->Busy());
  loop_.RunFrame(0.0f);
  EXPECT_EQ(cache->Count(), 32);
  // 40 - 32 = 8 clips have to go, the ones requested first: Clip0 to Clip7. A clip that is no
  // longer cached reports length 0.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(cache->GetClipLength(names[i]) > 0.0f, i >= 8) << names[i];
  // Requesting an old clip again makes it the newest: the next eviction takes another.
  m.Preload(names[8]);
  // Loading Clip0 again makes 33 clips. Clip8 was just requested, so Clip9 is now the oldest and
  // is dropped.
  m.Preload(names[0]);
  WaitLoaded(m, {names[0]});
  loop_.RunFrame(0.0f);
  EXPECT_EQ(cache->Count(), 32);
  EXPECT_GT(cache->GetClipLength(names[8]), 0.0f);
  EXPECT_EQ(cache->GetClipLength(names[9]), 0.0f);
}

// Covers three failures: a missing file, a file of another type and a path that leaves the content
// root.
TEST_F(SoundManagerTest, FailedLoadsAreLoggedOnceAndIgnoredByChannels) {
  auto& m = MakeManager();
  int ch = m.PlaySe("Missing");
  m.Preload("Picture");
  m.Preload("../../Secret");
  WaitLoaded(m, {"Missing", "Picture", "../../Secret"});
  Frames(3, 0.02f);
  ASSERT_EQ(exceptions_.size(), 3u);
  auto logged = [&](const std::string& text) {
    // Counts lines that start with the text, as the reason that follows may vary.
    return std::count_if(exceptions_.begin(), exceptions_.end(),
                         [&](const std::string& line) { return line.rfind(text, 0) == 0; });
  };
  EXPECT_EQ(logged("can't load asset name=Missing"), 1);
  EXPECT_EQ(logged("asset is not an AudioClip: name=Picture type=png"), 1);
  EXPECT_EQ(logged("can't load asset name=../../Secret: "), 1);  // leaves the content root
  EXPECT_FALSE(m.SeChannel(ch)->Busy());
  EXPECT_EQ(m.SeChannel(ch)->HeldClip(), nullptr);
  // The failed clip stays cached, unreferenced, and further requests for it play nothing.
  EXPECT_EQ(m.GetClipManager()->Count(), 3);
  // The call still returns a channel number, although the failed clip leaves that channel free.
  EXPECT_EQ(m.PlaySe("Missing"), 0);
  EXPECT_FALSE(m.SeChannel(0)->Busy());
  loop_.RunFrame(0.02f);
  // The cached failure answers the second request, so nothing is loaded or logged again.
  EXPECT_EQ(exceptions_.size(), 3u);
  m.UnloadUnused();
  EXPECT_EQ(m.GetClipManager()->Count(), 0);
}

TEST_F(SoundManagerTest, FadeOutFollowsItsSlopeAndAStopWithoutFadeEndsOnTheNextAdvance) {
  auto& m = MakeManager();
  Preloaded(m, {"Longer"});
  int a = m.PlaySe("Longer");
  int b = m.PlaySe("Longer");
  m.StopSe(a, 0.4f);  // 0 dB to -80 dB over 0.4 s: -200 dB/s
  // 0.2 s at -200 dB/s gives -40 dB, a gain of 0.01.
  Frames(5, 0.04f);
  EXPECT_NEAR(m.SeChannel(a)->FadedVolume(), -40.0f, 1e-3f);
  EXPECT_NEAR(SourceVolume(m.SeChannel(a)), SoundManager::FromDecibel(-40.0f), 1e-6f);
  // Another 0.2 s reaches -80 dB, where the channel is freed. The second effect plays the same
  // clip but was not stopped, and 0.4 s of its 0.6 s have passed.
  Frames(5, 0.04f);
  EXPECT_FALSE(m.SeChannel(a)->Busy());
  EXPECT_TRUE(m.SeChannel(b)->Playing());
  // This overload stops by clip name rather than by channel.
  m.StopSe("Longer", 0.0f);
  loop_.RunFrame(0.0f);  // even a frame with no time passing
  EXPECT_FALSE(m.SeChannel(b)->Busy());
}

// Delays and fades run on unscaled time: a hit stop (time scale 0) or a fast-forward, and the
// physics steps the scaled time owes, leave them as they are at scale 1.
TEST_F(SoundManagerTest, DelaysAndFadesIgnoreTheTimeScale) {
  auto& m = MakeManager();
  Preloaded(m, {"Longer"});
  // Every scale goes through the same 0.1 s delay and 0.2 s of fade, so the expected numbers don't
  // depend on it.
  for (float scale : {0.0f, 0.5f, 1.0f, 3.0f}) {
    scene_.time().SetTimeScale(scale);
    const std::int64_t stepsBefore = scene_.time().fixedStepCount();
    int ch = m.PlaySe("Longer", 0, false, false, 1, /*delay=*/0.1f);
    Frames(2, 0.05f);
    EXPECT_FALSE(m.SeChannel(ch)->Playing()) << scale;
    loop_.RunFrame(0.05f);
    EXPECT_TRUE(m.SeChannel(ch)->Playing()) << scale;
    m.StopSe(ch, 0.4f);  // -200 dB/s
    Frames(5, 0.04f);
    EXPECT_NEAR(m.SeChannel(ch)->FadedVolume(), -40.0f, 1e-3f) << scale;
    // Shows that the scale did take effect: physics steps are run at every scale but 0.
    EXPECT_EQ(scene_.time().fixedStepCount() > stepsBefore, scale > 0.0f) << scale;
    m.StopAllSe();
    // Lets the stop take effect so that the next scale starts with a free channel.
    loop_.RunFrame(0.0f);
    ASSERT_FALSE(m.SeChannel(ch)->Busy()) << scale;
  }
}

TEST_F(SoundManagerTest, FadeOutOfAnEffectBelowTheFloorStopsInsteadOfGettingLouder) {
  auto& m = MakeManager();
  Preloaded(m, {"Longer"});
  m.SetMasterVolume(10.0f);
  int ch = m.PlaySe("Longer", -85.0f);  // audible through the +10 dB master
  ASSERT_NE(ch, SoundManager::INVALID_CHANNEL);
  // A fade from -85 dB towards the -80 dB floor would rise by 5 dB; the effect has to end on the
  // next advance instead.
  m.StopSe(ch, 1.0f);
  loop_.RunFrame(0.02f);
  EXPECT_FALSE(m.SeChannel(ch)->Busy());
}

TEST_F(SoundManagerTest, PerChannelOperationsIgnoreIndicesOutsideThePool) {
  auto& m = MakeManager();
  Preloaded(m, {"Long"});
  int ch = m.PlaySe("Long");
  // With four channels the valid indices are 0 to 3, so -1 and 4 lie just outside.
  for (int bad : {-1, 4, SoundManager::INVALID_CHANNEL}) {
    m.SetSePitch(bad, 2.0f);
    m.SetSeVolume(bad, -20.0f);
    m.StopSe(bad, 0.0f);
  }
  loop_.RunFrame(0.02f);
  // The effect that is playing must not be touched by any of the calls with a bad index.
  EXPECT_TRUE(m.SeChannel(ch)->Playing());
  m.SetSePitch(ch, 2.0f);
  m.SetSeVolume(ch, -20.0f);
  loop_.RunFrame(0.1f);
  EXPECT_EQ(m.SeChannel(ch)->Source()->pitch(), 2.0f);
  // -20 dB is a gain of 0.1.
  EXPECT_NEAR(SourceVolume(m.SeChannel(ch)), 0.1f, 1e-5f);
  EXPECT_NEAR(m.SeChannel(ch)->Source()->time(), 0.22f, 1e-3f);  // 0.02 s at pitch 1, 0.1 s at pitch 2
}

TEST_F(SoundManagerTest, MusicCrossfadesWithOverlapAndFadeIn) {
  auto& m = MakeManager();
  Preloaded(m, {"Short", "Long"});
  m.PlayBgm("Short", 0, /*loop=*/true);
  EXPECT_EQ(m.BgmName(), "Short");
  EXPECT_TRUE(m.BgmPlaying());
  EXPECT_TRUE(m.BgmLooping());
  const auto* first = m.BgmChannel(0);
  const auto* second = m.BgmChannel(1);

  // Old track out over 0.4 s, new one in over 0.2 s, starting 0.1 s before the old one is gone.
  m.PlayBgm("Long", -10.0f, true, 0.4f, 0.2f, 0.1f);
  EXPECT_EQ(m.BgmName(), "Long");
  // The level of 0 dB asked for here is ignored too: the track still settles at -10 dB below.
  m.PlayBgm("Long", 0.0f, true, 0.4f);  // the same track again changes nothing
  EXPECT_EQ(m.BgmName(), "Long");
  Frames(7, 0.04f);  // 0.28 s
  EXPECT_TRUE(first->Playing());
  EXPECT_FALSE(second->Playing());
  Frames(2, 0.04f);  // 0.36 s: the 0.3 s delay has run out
  EXPECT_TRUE(second->Playing());
  // The track has only just started its fade-in, so it is still below its target.
  EXPECT_LT(second->FadedVolume(), -10.0f);
  Frames(2, 0.04f);  // 0.44 s
  EXPECT_FALSE(first->Busy());
  Frames(5, 0.04f);
  // The fade-in climbs at 350 dB/s and stops at the level asked for.
  EXPECT_FLOAT_EQ(second->FadedVolume(), -10.0f);
  EXPECT_NEAR(SourceVolume(second), SoundManager::FromDecibel(-10.0f), 1e-6f);

  m.StopBgm(0.2f);
  // The name is cleared as soon as the stop is requested, before the 0.2 s fade has run.
  EXPECT_EQ(m.BgmName(), std::nullopt);
  Frames(6, 0.04f);
  EXPECT_FALSE(m.BgmPlaying());
}

TEST_F(SoundManagerTest, ReservedMusicStartsWhenTheCurrentTrackEnds) {
  auto& m = MakeManager();
  Preloaded(m, {"Mid", "Long"});
  m.PlayBgm("Mid", 0, /*loop=*/false);
  m.ReserveBgm("Long");
  const auto* first = m.BgmChannel(0);
  const auto* reserved = m.BgmChannel(1);
  // The reserved track takes the second music channel straight away but stays paused there.
  EXPECT_TRUE(reserved->Busy());
  EXPECT_TRUE(reserved->Paused());
  // 0.28 s is just short of Mid's 0.3 s, so the reserved track must still wait.
  Frames(7, 0.04f);
  EXPECT_TRUE(first->Playing());
  EXPECT_FALSE(reserved->Playing());
  Frames(3, 0.04f);  // Mid (0.3 s) has ended
  EXPECT_FALSE(first->Busy());
  // One more advance after the first channel is free, and the reserved track is running.
  loop_.RunFrame(0.04f);
  EXPECT_TRUE(reserved->Playing());
  EXPECT_EQ(m.BgmName(), "Long");
}

TEST_F(SoundManagerTest, DisposeReleasesChannelsAndClips) {
  auto& m = MakeManager();
  Preloaded(m, {"Mid"});
  m.PlaySe("Mid", 0, true);
  m.PlayBgm("Mid");
  auto clip = m.SeChannel(0)->HeldClip();
  // One hold belongs to the effect channel and one to the music channel.
  EXPECT_EQ(clip->ReferenceCount(), 2);
  m.Dispose();
  EXPECT_EQ(clip->ReferenceCount(), 0);
  // The audio data is dropped even though the test still has a handle to the clip object.
  EXPECT_EQ(clip->LoadedClip(), nullptr);
  EXPECT_EQ(m.transform().children().size(), 0u);
  // A request after Dispose is refused, as there are no channels left to play on.
  EXPECT_EQ(m.PlaySe("Mid"), SoundManager::INVALID_CHANNEL);
  loop_.RunFrame(0.02f);
  EXPECT_EQ(scene_.GetSystem<engine::AudioSystem>()->voicesInUse(), 0u);
  scene_.DestroyImmediate(m.gameObject());  // disposing again on destruction is harmless
}

}  // namespace

namespace {

TEST_F(SoundManagerTest, TryUnloadDropsAReferenceAndUnloadsOnlyAFinishedUnheldClip) {
  auto& audio = *scene_.GetSystem<engine::AudioSystem>();
  // A separate cache without a manager, so only this test changes its reference counts.
  SoundManager::ClipManager cache(audio, "Sounds", 32);
  auto held = cache.Load("Short", false);
  // Two holds: the first TryUnload drops one but leaves the clip cached, and the second, after
  // loading, drops the last and unloads it.
  held->AddReference();
  held->AddReference();
  cache.TryUnload("Short");  // still loading and still held once
  // An unknown name must leave the cache unchanged.
  cache.TryUnload("Nothing");
  EXPECT_EQ(cache.Count(), 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (cache.IsLoading("Short") && std::chrono::steady_clock::now() < deadline) {
    // No frame loop runs here, so the test polls the loader and updates the cache itself.
    audio.clipLoader().Poll();
    cache.ManualUpdate();
  }
  ASSERT_FALSE(cache.IsLoading("Short"));
  cache.TryUnload("Short");
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(held->LoadedClip(), nullptr);
}

// The game's own effects, as committed under content/, load and play through the manager.
TEST(SoundManagerContent, GameEffectsLoadAndPlay) {
  engine::Scene scene;
  scene.EnsureSystem<engine::AudioSystem>().SetContentRoot(CRUMBLE_CONTENT_DIR);
  auto& m = scene.CreateGameObject("SoundManager").AddComponent<SoundManager>();
  // Both effects are requested before their clips have loaded and must start once the clips
  // arrive.
  int hit = m.PlaySe("Hit");
  int complete = m.PlaySe("LevelComplete");
  engine::FrameLoop loop(scene);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (m.IsAnyClipLoading({"Hit", "LevelComplete"}) && std::chrono::steady_clock::now() < deadline) loop.RunFrame(0.0f);
  // A load that ran into the deadline shows up here, since its length would not match.
  EXPECT_NEAR(m.GetClipManager()->GetClipLength("Hit"), 0.32f, 0.01f);
  EXPECT_NEAR(m.GetClipManager()->GetClipLength("LevelComplete"), 1.15f, 0.01f);
  EXPECT_TRUE(m.SeChannel(hit)->Playing());
  EXPECT_TRUE(m.SeChannel(complete)->Playing());
  // 0.4 s is past the end of Hit (0.32 s) but well within LevelComplete (1.15 s).
  for (int i = 0; i < 20; ++i) loop.RunFrame(0.02f);
  EXPECT_FALSE(m.SeChannel(hit)->Busy());
  EXPECT_TRUE(m.SeChannel(complete)->Playing());
  // Another 0.9 s makes 1.3 s in all, past the end of LevelComplete.
  for (int i = 0; i < 45; ++i) loop.RunFrame(0.02f);
  EXPECT_FALSE(m.SeChannel(complete)->Busy());
}

}  // namespace
