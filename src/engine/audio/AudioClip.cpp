/*
 * Checks decoded sample data once, on construction, so that later frame arithmetic can divide by
 * the channel count and the rate without checks of its own.
 */
#include "engine/audio/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), data_(std::move(interleaved)) {
  // Must come before the modulo below, which would divide by zero for 0 channels. Messages use
  // name_ because the parameter has been moved from.
  if (channels_ != 1 && channels_ != 2)
    throw std::invalid_argument(name_ + ": " + std::to_string(channels_) + " channels (only mono and stereo are supported)");
  if (frequency_ <= 0) throw std::invalid_argument(name_ + ": sample rate must be positive");
  if (data_.size() % static_cast<std::size_t>(channels_) != 0)
    throw std::invalid_argument(name_ + ": sample data is not a whole number of frames");
}

}  // namespace engine
