/*
 * Plays a tone through an AudioSource and SDL's disk driver, then reads the recorded file back and
 * measures it. The driver is chosen by environment variables, so they must be set before the
 * device opens, and the device must be closed before the file is read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "SignalAnalysis.h"
#include "TempFolder.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the length of a scope and then restores the old state. The
// optional tells a variable that was unset from one that was empty. The name is kept as a pointer,
// so it must outlive the object, as a literal does.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// End to end through SDL: the disk driver writes exactly what the device thread mixed.
TEST(AudioDevice, DiskDriverRecordsATonePlayedThroughASource) {
  TestSupport::TempFolder dir("disk-audio");
  fs::path raw = dir / "out.raw";
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
    ScopedEnv delay("SDL_DISKAUDIODELAY", "0");
    engine::Scene scene;
    auto& audio = scene.EnsureSystem<engine::AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_EQ(audio.deviceDriver(), "disk");
    auto& source = scene.CreateGameObject("Speaker").AddComponent<engine::AudioSource>();
    source.SetClip(audiotest::MakeSine(1000.0f, 0.3f, 44100, 1, 0.5f));
    source.SetVolume(0.5f);
    source.Play();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.isPlaying() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.3f, 1e-3f);
    audio.CloseDevice();
  }
  std::ifstream in(raw, std::ios::binary);
  std::vector<float> samples;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);

  // Cut the tone out of the silence around it.
  std::size_t first = samples.size(), last = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0.0f) {
      // Samples are interleaved stereo, so i / 2 is the frame number.
      first = std::min(first, i / 2);
      last = i / 2;
    }
  ASSERT_LT(first, last);
  // The 44100 Hz clip is resampled for output: 0.3 s becomes 14400 frames. The tone itself may
  // begin or end on zero, hence the small tolerance.
  EXPECT_NEAR(static_cast<double>(last - first), 0.3 * 48000, 2.0);
  for (int ch = 0; ch < 2; ++ch) {
    auto tone = audiotest::Channel(samples, ch, first, last);
    EXPECT_NEAR(audiotest::ZeroCrossingHz(tone, 48000), 1000.0, 5.0);
    // Clip peak 0.5 times source volume 0.5 gives 0.25, about -15.05 dB RMS.
    EXPECT_NEAR(audiotest::RmsDb(tone), 20.0 * std::log10(0.25 / std::sqrt(2.0)), 0.5);
  }
}

}  // namespace
