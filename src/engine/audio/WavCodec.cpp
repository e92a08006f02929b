/*
 * Converts between WAV bytes and AudioClip samples. Decode walks the RIFF chunks, remembers the
 * format and data chunks and skips the others, then checks the two together once the walk is over,
 * so their order in the file does not matter. Encode writes a fixed 44-byte header followed by the
 * samples. Numbers pass through helpers that work byte by byte in little-endian order, whatever
 * the machine's own order is.
 */
#include "engine/audio/WavCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Each byte is widened before the shift, since a byte of 128 or more shifted left by 24 as an int
// would reach the sign bit. The bytes 44 AC 00 00 read as 0xAC44, which is 44100.
std::uint32_t ReadU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct Format {
  std::uint16_t code = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

AudioDecodeResult Fail(const std::string& file, const std::string& what) { return {nullptr, file + ": " + what}; }

// Writers at a byte offset into a buffer sized up front.
void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
// The low half goes first: 0x12345678 is stored as 78 56 34 12.
void PutU32(std::uint8_t* p, std::uint32_t v) {
  PutU16(p, v & 0xFFFF);
  PutU16(p + 2, v >> 16);
}
void PutTag(std::uint8_t* p, const char* tag) { std::memcpy(p, tag, 4); }

}  // namespace

AudioDecodeResult WavCodec::Decode(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(fileName, "not a WAV file (no RIFF/WAVE header)");

  std::optional<Format> format;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  std::size_t at = 12;
  // A chunk header takes 8 bytes; fewer left over at the end are ignored without an error.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    std::string id(reinterpret_cast<const char*>(chunk), 4);
    std::size_t size = ReadU32(chunk + 4);
    std::size_t body = at + 8;
    // The loop condition guarantees that body is at most bytes.size(), so this subtraction cannot
    // wrap, whatever size the file claims.
    if (size > bytes.size() - body) return Fail(fileName, "chunk '" + id + "' runs past the end of the file (truncated?)");
    if (id == "fmt ") {
      if (size < 16) return Fail(fileName, "fmt chunk is too short");
      Format f;
      // Offsets from chunk include its 8-byte header. The byte rate at chunk + 16 is not read.
      f.code = ReadU16(chunk + 8);
      f.channels = ReadU16(chunk + 10);
      f.rate = ReadU32(chunk + 12);
      f.blockAlign = ReadU16(chunk + 20);
      f.bits = ReadU16(chunk + 22);
      if (f.code == kFormatExtensible) {
        // The real encoding is the first two bytes of the sub-format GUID.
        if (size < 40) return Fail(fileName, "extensible fmt chunk is too short");
        // The sub-format starts 24 bytes into the chunk body. From here on the file is treated
        // like one with a plain header.
        f.code = ReadU16(chunk + 8 + 24);
      }
      // A later fmt chunk replaces an earlier one, and the same goes for data.
      format = f;
    } else if (id == "data") {
      data = bytes.subspan(body, size);
      haveData = true;
    }
    // A chunk at 12 with 5 bytes of data has its body at 20, and the next chunk starts at 26, not
    // 25.
    at = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!format) return Fail(fileName, "no fmt chunk");
  if (!haveData) return Fail(fileName, "no data chunk");

  const Format& f = *format;
  bool pcm16 = f.code == kFormatPcm && f.bits == 16;
  bool float32 = f.code == kFormatFloat && f.bits == 32;
  if (!pcm16 && !float32)
    return Fail(fileName, "unsupported WAV encoding (format " + std::to_string(f.code) + ", " + std::to_string(f.bits) +
                              " bits): only 16-bit PCM and 32-bit float are read");
  if (f.channels != 1 && f.channels != 2)
    return Fail(fileName, std::to_string(f.channels) + " channels (only mono and stereo are supported)");
  if (f.rate == 0) return Fail(fileName, "sample rate is 0");
  // With the checks above, this leaves only 2, 4 or 8 as block align, so the division below cannot
  // be by zero.
  if (f.blockAlign != f.channels * (f.bits / 8))
    return Fail(fileName, "block align " + std::to_string(f.blockAlign) + " does not match " +
                              std::to_string(f.channels) + " channels of " + std::to_string(f.bits) + " bits");

  // A trailing partial frame (a cut-off write) is dropped rather than read as noise.
  std::size_t frames = data.size() / f.blockAlign;
  if (frames == 0) return Fail(fileName, "no audio in the data chunk");
  std::vector<float> samples(frames * f.channels);
  const std::uint8_t* p = data.data();
  // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0.
  if (pcm16) {
    for (std::size_t i = 0; i < samples.size(); ++i, p += 2)
      samples[i] = static_cast<float>(static_cast<std::int16_t>(ReadU16(p))) / 32768.0f;
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i, p += 4) {
      std::uint32_t bits = ReadU32(p);
      // Copies the bit pattern instead of converting the number. Float samples outside -1 to 1 are
      // kept as they are.
      std::memcpy(&samples[i], &bits, 4);
    }
  }
  return {std::make_shared<AudioClip>(std::filesystem::path(fileName).stem().string(), f.channels, static_cast<int>(f.rate), std::move(samples)), {}};
}

std::vector<std::uint8_t> WavCodec::Encode(const AudioClip& clip, SampleFormat format) {
  const std::uint32_t bytesPerSample = format == SampleFormat::Pcm16 ? 2 : 4;
  const auto channels = static_cast<std::uint32_t>(clip.channels());
  const auto dataSize = static_cast<std::uint32_t>(clip.data().size() * bytesPerSample);
  // Samples take 2 or 4 bytes, so the data length is even and no pad byte has to follow it.
  std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataSize));
  std::uint8_t* p = out.data();
  PutTag(p, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 is 36, plus the data.
  PutU32(p + 4, 36 + dataSize);
  PutTag(p + 8, "WAVE");
  PutTag(p + 12, "fmt ");
  PutU32(p + 16, 16);
  PutU16(p + 20, format == SampleFormat::Pcm16 ? kFormatPcm : kFormatFloat);
  PutU16(p + 22, channels);
  PutU32(p + 24, static_cast<std::uint32_t>(clip.frequency()));
  PutU32(p + 28, static_cast<std::uint32_t>(clip.frequency()) * channels * bytesPerSample);
  PutU16(p + 32, channels * bytesPerSample);
  PutU16(p + 34, bytesPerSample * 8);
  PutTag(p + 36, "data");
  PutU32(p + 40, dataSize);
  p += 44;
  for (float s : clip.data()) {
    if (format == SampleFormat::Pcm16) {
      // The clamp keeps the rounded value within 16 bits. 1.0 becomes 32767, -1.0 becomes -32767,
      // and 0.5 gives 16383.5, which rounds to 16384.
      auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
      PutU16(p, static_cast<std::uint16_t>(v));
      p += 2;
    } else {
      std::uint32_t bits;
      std::memcpy(&bits, &s, 4);
      PutU32(p, bits);
      p += 4;
    }
  }
  return out;
}

}  // namespace engine
