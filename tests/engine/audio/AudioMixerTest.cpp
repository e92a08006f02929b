/*
 * Checks the mixer without a device, by calling Mix on hand-made voices and measuring the stereo
 * buffer it fills. Mix also updates the voices: it advances their position and, when a one-shot
 * runs out, clears active and sets ended. The tests therefore look at both the samples and the
 * state left in the voices, and repeated calls on the same voices continue the same sound.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SignalAnalysis.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/WavCodec.h"

namespace {

using engine::AudioMixer;
using engine::MixVoice;

constexpr int kRate = AudioMixer::kOutputRate;

// The buffer holds two floats per frame. Voices are passed by reference so that the caller sees
// their new positions.
std::vector<float> MixFrames(std::vector<MixVoice>& voices, std::size_t frames) {
  std::vector<float> out(frames * 2, 123.0f);  // stale data must be overwritten
  AudioMixer::Mix(voices, out);
  return out;
}

MixVoice VoiceFor(const std::shared_ptr<const engine::AudioClip>& clip, float volume = 1.0f, float pitch = 1.0f,
                  bool loop = false) {
  MixVoice v;
  // A bare pointer: the caller's shared clip has to stay alive as long as the voice is mixed.
  v.clip = clip.get();
  v.volume = volume;
  v.pitch = pitch;
  v.loop = loop;
  v.active = true;
  return v;
}

// One row of the tone test: the clip's layout, the voice's settings and what should be measured at
// the output.
struct ToneCase {
  const char* label;
  int clipRate;
  int channels;
  float volume;
  float pitch;
  double expectHz;
  double expectDb;  // RMS of each output channel, dBFS
};

class MixerTone : public ::testing::TestWithParam<ToneCase> {};

// A 1 kHz tone at 0.5 is recorded to a 16-bit WAV, read back and mixed: the output must carry the
// right pitch and level whatever the clip's rate and layout.
TEST_P(MixerTone, RecordedToneComesOutAtTheExpectedFrequencyAndLevel) {
  const ToneCase& tc = GetParam();
  auto tone = audiotest::MakeSine(1000.0f, 1.0f, tc.clipRate, tc.channels, 0.5f);
  auto wav = engine::WavCodec::Encode(*tone, engine::WavCodec::SampleFormat::Pcm16);
  auto decoded = engine::WavCodec::Decode(wav, "tone.wav");
  ASSERT_TRUE(decoded.clip) << decoded.error;

  std::vector<MixVoice> voices{VoiceFor(decoded.clip, tc.volume, tc.pitch)};
  // A quarter of a second is 12000 frames, well inside the one-second clip even at pitch 2, so the
  // end of the clip does not lower the measured level.
  auto out = MixFrames(voices, kRate / 4);
  for (int ch = 0; ch < 2; ++ch) {
    auto x = audiotest::Channel(out, ch);
    // The tolerance is half a percent, so 5 Hz for a 1000 Hz tone.
    EXPECT_NEAR(audiotest::ZeroCrossingHz(x, kRate), tc.expectHz, tc.expectHz * 0.005) << tc.label;
    EXPECT_NEAR(audiotest::RmsDb(x), tc.expectDb, 0.5) << tc.label;
  }
}

const double kHalfSineDb = 20.0 * std::log10(0.5 / std::sqrt(2.0));  // -9.03 dBFS

INSTANTIATE_TEST_SUITE_P(
    Cases, MixerTone,
    ::testing::Values(ToneCase{"mono 48k", 48000, 1, 1.0f, 1.0f, 1000.0, kHalfSineDb},
                      ToneCase{"stereo 48k", 48000, 2, 1.0f, 1.0f, 1000.0, kHalfSineDb},
                      ToneCase{"mono 44.1k resampled", 44100, 1, 1.0f, 1.0f, 1000.0, kHalfSineDb},
                      ToneCase{"volume 0.5 is -6 dB", 48000, 1, 0.5f, 1.0f, 1000.0, kHalfSineDb - 6.02},
                      ToneCase{"pitch 2 doubles the frequency", 48000, 1, 1.0f, 2.0f, 2000.0, kHalfSineDb},
                      ToneCase{"pitch 0.5 on 22.05k", 22050, 2, 1.0f, 0.5f, 500.0, kHalfSineDb}));

TEST(AudioMixer, OneShotEndsExactlyAtItsLengthAndPitchTwoHalvesIt) {
  auto clip = audiotest::MakeSine(1000.0f, 0.1f, kRate, 1, 0.5f);  // 4800 frames
  for (float pitch : {1.0f, 2.0f}) {
    std::vector<MixVoice> voices{VoiceFor(clip, 1.0f, pitch)};
    auto out = MixFrames(voices, 6000);
    // At pitch 2 each output frame uses two clip frames, so the sound ends at frame 2400 instead
    // of 4800.
    auto endFrame = static_cast<std::size_t>(4800 / pitch);
    // The last 200 frames must still be loud and everything from one frame past the end must be
    // silent, so ending early or late both fail.
    EXPECT_GT(audiotest::PeakAbs(audiotest::Channel(out, 0, endFrame - 200, endFrame)), 0.4) << pitch;
    EXPECT_EQ(audiotest::PeakAbs(audiotest::Channel(out, 0, endFrame + 1)), 0.0) << pitch;
    EXPECT_FALSE(voices[0].active);
    EXPECT_TRUE(voices[0].ended);
    // Position counts clip frames, not output frames, so it stops at 4800 for either pitch.
    EXPECT_EQ(voices[0].position, 4800.0);
  }
}

TEST(AudioMixer, LoopWrapsSeamlesslyAcrossBuffers) {
  // Each ramp value occurs once, so a skipped or repeated frame at the seam shows up as a wrong
  // sample.
  std::vector<float> ramp(100);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 100.0f;
  auto clip = std::make_shared<engine::AudioClip>("ramp", 1, kRate, ramp);
  std::vector<MixVoice> voices{VoiceFor(clip, 1.0f, 1.0f, true)};
  // Uneven buffer sizes put the seam at different places within a buffer.
  std::vector<float> all;
  // The first call stops at frame 37, the second wraps twice and stops at 287, which is position
  // 87, and the last 13 frames reach 300.
  for (std::size_t frames : {37u, 250u, 13u}) {
    auto out = MixFrames(voices, frames);
    all.insert(all.end(), out.begin(), out.end());
  }
  // Even indices are the left channel; output frame 137, for example, must equal ramp[37].
  for (std::size_t i = 0; i < all.size() / 2; ++i) ASSERT_FLOAT_EQ(all[2 * i], ramp[i % 100]) << i;
  EXPECT_TRUE(voices[0].active);
  EXPECT_FALSE(voices[0].ended);
  EXPECT_DOUBLE_EQ(voices[0].position, 0.0);  // 300 frames played: exactly three times round
}

TEST(AudioMixer, LoopAtPitchTwoKeepsTheDoubledFrequencyAcrossTheSeam) {
  // With whole cycles the end of the clip runs smoothly into its start, so a jump at the seam
  // would come from the mixer.
  auto clip = audiotest::MakeSine(1000.0f, 0.05f, kRate, 1, 0.5f, "loop");  // 50 whole cycles
  std::vector<MixVoice> voices{VoiceFor(clip, 1.0f, 2.0f, true)};
  auto out = MixFrames(voices, kRate / 2);  // ten times round
  auto x = audiotest::Channel(out, 0);
  EXPECT_NEAR(audiotest::ZeroCrossingHz(x, kRate), 2000.0, 10.0);
  EXPECT_NEAR(audiotest::RmsDb(x), kHalfSineDb, 0.5);
  EXPECT_TRUE(voices[0].active);
}

TEST(AudioMixer, VoicesSumKeepChannelsApartAndClampAtFullScale) {
  // Builds four stereo frames of constant level, more than the two frames mixed below, so the
  // clip's end plays no part.
  auto dc = [](float l, float r) {
    return std::make_shared<engine::AudioClip>("dc", 2, kRate, std::vector<float>{l, r, l, r, l, r, l, r});
  };
  auto a = dc(0.7f, 0.0f);
  auto b = dc(0.6f, -0.25f);
  std::vector<MixVoice> voices{VoiceFor(a), VoiceFor(b)};
  auto out = MixFrames(voices, 2);
  EXPECT_FLOAT_EQ(out[0], 1.0f);  // 1.3 clamped
  // The first voice is silent on the right, so exactly -0.25 shows that its left channel did not
  // leak across.
  EXPECT_FLOAT_EQ(out[1], -0.25f);
}

TEST(AudioMixer, InactiveVoiceIsSilentAndKeepsItsPosition) {
  auto clip = audiotest::MakeSine(1000.0f, 0.1f, kRate, 1, 0.5f);
  MixVoice paused = VoiceFor(clip);
  paused.active = false;
  // A position between two frames also shows that a paused voice is not rounded to a whole frame.
  paused.position = 1234.5;
  std::vector<MixVoice> voices{paused};
  auto out = MixFrames(voices, 480);
  EXPECT_EQ(audiotest::PeakAbs(out), 0.0);
  EXPECT_DOUBLE_EQ(voices[0].position, 1234.5);
}

}  // namespace
