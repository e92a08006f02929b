/*
 * Decodes a complete Ogg Vorbis file held in memory into interleaved float samples and wraps them
 * in an AudioClip. Decode checks the size, opens the stream, pulls it chunk by chunk and then asks
 * the decoder whether an error came up on the way. Failures return a null clip and a message that
 * starts with the file name. An error after some samples have come out still fails the whole file.
 */
#include "engine/audio/OggDecoder.h"

#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

std::string DescribeVorbisError(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses an unsupported Vorbis feature (floor 0)";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_unexpected_eof: return "unexpected end of file (truncated?)";
    case VORBIS_invalid_setup: return "invalid Vorbis setup header";
    case VORBIS_invalid_stream: return "invalid Vorbis stream";
    case VORBIS_missing_capture_pattern: return "not an Ogg file (no OggS capture pattern)";
    case VORBIS_invalid_first_page: return "invalid first Ogg page";
    case VORBIS_bad_packet_type: return "not a Vorbis stream (bad packet type)";
    case VORBIS_cant_find_last_page: return "truncated or damaged stream (no last page)";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    // A code without its own text keeps its number in the message.
    default: return "Ogg Vorbis decode error " + std::to_string(code);
  }
}

// Lets the unique_ptr in Decode close the decoder on early error returns as well.
struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

AudioDecodeResult OggDecoder::Decode(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  if (bytes.empty()) return {nullptr, fileName + ": empty file"};
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return {nullptr, fileName + ": file too large"};
  int error = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
  if (!vorbis) return {nullptr, fileName + ": " + DescribeVorbisError(error)};

  stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.sample_rate == 0) return {nullptr, fileName + ": sample rate is 0"};
  // Mono stays mono, and anything wider, say 6 channels, is requested as 2.
  const int channels = info.channels >= 2 ? 2 : 1;

  std::vector<float> samples;
  // The length counts frames per channel, so 1000 stereo frames reserve 2000 floats. This only
  // saves regrowth; a length of 0 skips it.
  if (unsigned total = stb_vorbis_stream_length_in_samples(vorbis.get()); total > 0)
    samples.reserve(static_cast<std::size_t>(total) * channels);
  constexpr int kChunkFrames = 4096;
  std::vector<float> chunk(kChunkFrames * channels);
  for (;;) {
    // The size passed in counts floats but the result counts frames per channel: for stereo, 8192
    // floats are offered and at most 4096 frames come back. Hence the multiplication by channels
    // when copying.
    int frames = stb_vorbis_get_samples_float_interleaved(vorbis.get(), channels, chunk.data(),
                                                          static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + frames * channels);
  }
  // A stream cut short mid-way decodes up to the damage; only report it when nothing came out.
  // A stream cut short decodes up to the cut; say so rather than hand out a shorter sound.
  if (int late = stb_vorbis_get_error(vorbis.get()); late != VORBIS__no_error)
    return {nullptr, fileName + ": " + DescribeVorbisError(late)};
  if (samples.empty()) return {nullptr, fileName + ": no audio in the stream"};
  return {std::make_shared<AudioClip>(std::filesystem::path(fileName).stem().string(), channels, static_cast<int>(info.sample_rate), std::move(samples)), {}};
}

}  // namespace engine
