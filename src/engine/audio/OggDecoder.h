#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Ogg Vorbis to float samples (stb_vorbis). Streams with more than two channels are folded to
// stereo by the decoder's own rules.
class OggDecoder {
 public:
  // `fileName` names the source in error messages; the clip is named after its stem ("Hit").
  static AudioDecodeResult Decode(std::span<const std::uint8_t> bytes, const std::string& fileName);
};

}  // namespace engine
