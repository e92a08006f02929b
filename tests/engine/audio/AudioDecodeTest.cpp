/*
 * Checks the WAV and Ogg decoders on data held in memory and on one recorded Ogg file. WAV input
 * is made by encoding a generated sine, then decoded directly or after single header bytes are
 * altered; Ogg input is the fixture file, whole or cut short. Good data must keep its format and
 * samples, and bad data must give no clip and a message that starts with the file name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SignalAnalysis.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/OggDecoder.h"
#include "engine/audio/WavCodec.h"

namespace {

using engine::WavCodec;
using Bytes = std::vector<std::uint8_t>;

// The macro has to be supplied by the build; it makes the path independent of the working
// directory.
const std::filesystem::path kOggFixture = std::filesystem::path(CRUMBLE_SOURCE_DIR) / "tests/engine/audio/data/tone440_stereo.ogg";

Bytes ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the low byte first, as WAV headers require: 0xFFFE is stored as FE FF. Both at and at + 1
// must lie inside the buffer, since nothing is checked.
void PutU16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST(WavCodec, RoundTripsEveryWrittenLayout) {
  for (auto format : {WavCodec::SampleFormat::Pcm16, WavCodec::SampleFormat::Float32}) {
    for (int channels : {1, 2}) {
      auto clip = audiotest::MakeSine(440.0f, 0.2f, 22050, channels, 0.8f);
      auto decoded = WavCodec::Decode(WavCodec::Encode(*clip, format), "dir/Tone.wav");
      ASSERT_TRUE(decoded.clip) << decoded.error;
      EXPECT_EQ(decoded.clip->name(), "Tone");
      EXPECT_EQ(decoded.clip->channels(), channels);
      EXPECT_EQ(decoded.clip->frequency(), 22050);
      EXPECT_EQ(decoded.clip->samples(), clip->samples());
      EXPECT_FLOAT_EQ(decoded.clip->length(), 0.2f);
      // Rounding to 16 bits may shift a sample, so two steps of 1/32768 are allowed. Float samples
      // must come back exactly.
      const float tolerance = format == WavCodec::SampleFormat::Pcm16 ? 1.0f / 16384 : 0.0f;
      for (std::size_t i = 0; i < clip->data().size(); ++i)
        ASSERT_NEAR(decoded.clip->data()[i], clip->data()[i], tolerance) << i;
    }
  }
}

// Many tools write float (and multichannel) files with the extensible header.
TEST(WavCodec, ReadsTheExtensibleHeader) {
  auto clip = audiotest::MakeSine(440.0f, 0.01f, 48000, 2, 0.5f);
  Bytes plain = WavCodec::Encode(*clip, WavCodec::SampleFormat::Float32);
  // The first 36 bytes are the RIFF header (12), the fmt chunk's header (8) and its basic 16-byte
  // body. The extension is inserted here, in front of the data chunk.
  Bytes ext(plain.begin(), plain.begin() + 36);
  // The body grows from 16 to 40 bytes, which matches the 24 bytes appended below. Setting the low
  // byte is enough because the others are zero.
  ext[16] = 40;                 // fmt size
  PutU16(ext, 20, 0xFFFE);      // WAVE_FORMAT_EXTENSIBLE
  // Holds the size of the extension (2 bytes), valid bits (2), channel mask (4) and sub-format
  // GUID (16).
  Bytes extra(24, 0);
  extra[0] = 22;                // cbSize
  extra[2] = 32;                // valid bits
  extra[8] = 3;                 // sub-format GUID starts with the float code
  ext.insert(ext.end(), extra.begin(), extra.end());
  ext.insert(ext.end(), plain.begin() + 36, plain.end());
  // The RIFF size leaves out the first 8 bytes of the file and must be renewed after the
  // insertion. Copying it directly relies on a little-endian machine.
  std::uint32_t riff = static_cast<std::uint32_t>(ext.size() - 8);
  std::memcpy(ext.data() + 4, &riff, 4);
  auto decoded = WavCodec::Decode(ext, "ext.wav");
  ASSERT_TRUE(decoded.clip) << decoded.error;
  EXPECT_EQ(decoded.clip->data(), clip->data());
}

TEST(WavCodec, BadFilesGiveMessagesNamingTheFile) {
  auto clip = audiotest::MakeSine(440.0f, 0.01f, 48000, 1, 0.5f);
  const Bytes good = WavCodec::Encode(*clip, WavCodec::SampleFormat::Pcm16);
  // Applies one edit to a fresh copy of the good file, so no case inherits damage from another.
  auto with = [&](auto edit) {
    Bytes b = good;
    edit(b);
    return b;
  };
  struct Case {
    Bytes bytes;
    const char* message;
  };
  // Offsets in the plain header: 8 WAVE tag, 12 fmt tag, 20 format, 22 channels, 32 block align,
  // 34 bits, 40 data size, 44 first sample. The 8-bit and 6-channel cases also change the block
  // align, to 1 and to 6 * 2 = 12, so that it agrees and the intended error is the one reported.
  const std::vector<Case> cases = {
      {{}, "not a WAV file"},
      {with([](Bytes& b) { std::memcpy(b.data() + 8, "AVI ", 4); }), "not a WAV file"},
      {with([](Bytes& b) { b.resize(b.size() - 10); }), "chunk 'data' runs past the end of the file"},
      {with([](Bytes& b) { std::memcpy(b.data() + 12, "junk", 4); }), "no fmt chunk"},
      {with([](Bytes& b) { b.resize(36); }), "no data chunk"},
      {with([](Bytes& b) { b.resize(44); b[40] = b[41] = 0; }), "no audio in the data chunk"},
      {with([](Bytes& b) { PutU16(b, 34, 8); PutU16(b, 32, 1); }), "unsupported WAV encoding (format 1, 8 bits)"},
      {with([](Bytes& b) { PutU16(b, 20, 2); }), "unsupported WAV encoding (format 2"},
      {with([](Bytes& b) { PutU16(b, 22, 6); PutU16(b, 32, 12); }), "6 channels (only mono and stereo"},
      {with([](Bytes& b) { PutU16(b, 32, 4); }), "block align 4 does not match"},
  };
  for (const Case& c : cases) {
    auto r = WavCodec::Decode(c.bytes, "Sounds/Broken.wav");
    EXPECT_FALSE(r.clip) << c.message;
    // A result of 0 from rfind with start 0 means that the text begins with the file name.
    EXPECT_EQ(r.error.rfind("Sounds/Broken.wav: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

TEST(OggDecoder, DecodesAVorbisFileToFloatSamples) {
  auto r = engine::AudioClipLoader::DecodeFile(kOggFixture);
  ASSERT_TRUE(r.clip) << r.error;
  EXPECT_EQ(r.clip->name(), "tone440_stereo");
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(r.clip->frequency(), 44100);
  EXPECT_NEAR(r.clip->length(), 0.5f, 0.001f);
  std::vector<float> left;
  // Samples are interleaved left, right, so the left one of frame i is at 2 * i.
  for (std::size_t i = 0; i < r.clip->samples(); ++i) left.push_back(r.clip->data()[2 * i]);
  EXPECT_NEAR(audiotest::ZeroCrossingHz(left, 44100), 440.0, 2.0);
  // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2), about -9.03 dB.
  EXPECT_NEAR(audiotest::RmsDb(left), 20.0 * std::log10(0.5 / std::sqrt(2.0)), 0.5);
}

TEST(OggDecoder, BadStreamsGiveMessagesNamingTheFile) {
  Bytes ogg = ReadAll(kOggFixture);
  // The last case below cuts 200 bytes off the end, so a shorter or missing fixture has to stop
  // the test here.
  ASSERT_GT(ogg.size(), 200u);
  struct Case {
    Bytes bytes;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{}, "empty file"},
      {Bytes(100, 'x'), "not an Ogg file"},
      {Bytes(ogg.begin(), ogg.begin() + 30), "unexpected end of file"},
      {Bytes(ogg.begin(), ogg.end() - 200), "truncated or damaged stream"},
  };
  for (const Case& c : cases) {
    auto r = engine::OggDecoder::Decode(c.bytes, "Sounds/Broken.ogg");
    EXPECT_FALSE(r.clip) << c.message;
    EXPECT_EQ(r.error.rfind("Sounds/Broken.ogg: ", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
  }
}

}  // namespace
