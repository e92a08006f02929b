#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Decoded sound data: interleaved float samples in -1..1, mono or stereo, at its own rate.
// Immutable once made, so the mixer thread may read it while the game holds it.
class AudioClip {
 public:
  // Throws std::invalid_argument for a channel count other than 1 or 2, a rate that is not
  // positive, or sample data that is not a whole number of frames.
  AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Sample frames per channel (a stereo frame is two floats).
  std::size_t samples() const { return data_.size() / static_cast<std::size_t>(channels_); }
  // Seconds.
  float length() const { return static_cast<float>(static_cast<double>(samples()) / frequency_); }
  const std::vector<float>& data() const { return data_; }

 private:
  std::string name_;
  int channels_;
  int frequency_;
  std::vector<float> data_;
};

// What a decoder hands back: a clip, or a message that names the file and says what is wrong.
struct AudioDecodeResult {
  std::shared_ptr<const AudioClip> clip;
  std::string error;
};

}  // namespace engine
