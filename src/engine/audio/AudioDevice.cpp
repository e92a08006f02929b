/*
 * Connects the renderer to SDL's audio output. Open starts the subsystem, opens a device, falls
 * back to the dummy driver if that fails, and then unpauses; from there SDL's audio thread calls
 * Callback, which has the renderer fill each buffer. Close undoes whatever part of this was
 * reached, so it also serves as cleanup for a failed Open.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioRenderer.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// About 21 ms at 48 kHz; a smaller buffer lowers latency but leaves less time for each callback.
constexpr int kBufferFrames = 1024;

void Callback(void* userdata, Uint8* stream, int len) {
  auto* renderer = static_cast<AudioRenderer*>(userdata);
  // SDL gives the length in bytes. A stereo float frame takes 8, so 8192 bytes are 1024 frames.
  std::size_t frames = static_cast<std::size_t>(len) / (sizeof(float) * AudioMixer::kOutputChannels);
  renderer->Render(reinterpret_cast<float*>(stream), frames);
}

SDL_AudioDeviceID OpenWith(AudioRenderer& renderer) {
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = AudioMixer::kOutputChannels;
  want.samples = kBufferFrames;
  want.callback = Callback;
  want.userdata = &renderer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to the device's format behind the callback.
  return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

std::string CurrentDriver() {
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "none";
}

}  // namespace

bool AudioDevice::Open() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(Str("[AudioDevice] no audio output (", SDL_GetError(), "); running silent"));
    return false;
  }
  subsystemStarted_ = true;
  device_ = OpenWith(renderer_);
  if (!device_) {
    // With no card and no sound server SDL settles on alsa, whose open then fails without
    // falling back by itself.
    std::string failed = CurrentDriver();
    // Driver name and error are copied before the restart below, which can replace both.
    std::string why = SDL_GetError();
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) device_ = OpenWith(renderer_);
    if (!device_) {
      Log::Warning(Str("[AudioDevice] cannot open audio on '", failed, "' (", why, "); running silent"));
      Close();
      return false;
    }
    Log::Warning(Str("[AudioDevice] cannot open audio on '", failed, "' (", why, "); using the dummy driver"));
  }
  driver_ = CurrentDriver();
  // SDL opens devices paused; the callback starts running here.
  SDL_PauseAudioDevice(device_, 0);
  Log::Info(Str("[AudioDevice] output on '", driver_, "': ", AudioMixer::kOutputRate, " Hz stereo"));
  return true;
}

void AudioDevice::Close() {
  // The device goes before its subsystem. Resetting the handle and flag makes a second Close
  // harmless and lets Open start afresh.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  driver_.clear();
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemStarted_ = false;
}

}  // namespace engine
