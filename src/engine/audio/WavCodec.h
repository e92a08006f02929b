#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

// RIFF/WAVE reading and writing. Reads 16-bit PCM and 32-bit float, mono or stereo (plain or
// WAVE_FORMAT_EXTENSIBLE headers); writes either of those.
class WavCodec {
 public:
  enum class SampleFormat { Pcm16, Float32 };

  // `fileName` names the source in error messages; the clip is named after its stem ("Hit").
  static AudioDecodeResult Decode(std::span<const std::uint8_t> bytes, const std::string& fileName);
  static std::vector<std::uint8_t> Encode(const AudioClip& clip, SampleFormat format);
};

}  // namespace engine
