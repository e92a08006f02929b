/*
 * Turns voice requests from the game thread into numbered commands for the renderer, and keeps
 * each clip alive while the renderer may read it. Requests go through Send, which counts them and
 * parks them in overflow_ when the queue is full. Play and Stop retire the voice's old clip under
 * that count. AfterUpdate polls the loads, retries parked commands, renders if no device is open,
 * and finally frees the clips the renderer is done with.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// scratch_ holds exactly one chunk, so a single Render call must not ask for more frames than
// this.
constexpr std::size_t kRenderChunkFrames = 1024;

bool ValidVoice(int voice) { return voice >= 0 && static_cast<std::size_t>(voice) < AudioRenderer::kMaxVoices; }

}  // namespace

AudioSystem::AudioSystem(Scene& scene)
    : SceneSystem(scene),
      renderer_(std::make_unique<AudioRenderer>()),
      device_(std::make_unique<AudioDevice>(*renderer_)),
      scratch_(kRenderChunkFrames * AudioMixer::kOutputChannels) {}

AudioSystem::~AudioSystem() {
  // The device thread must be gone before the voices' clips are.
  device_->Close();
}

bool AudioSystem::OpenDevice() { return device_->Open(); }

void AudioSystem::CloseDevice() {
  device_->Close();
  // The fraction of a frame left from earlier frame-clock rendering is dropped, so that clock
  // starts afresh.
  renderCarry_ = 0.0;
}

bool AudioSystem::deviceOpen() const { return device_->isOpen(); }

const std::string& AudioSystem::deviceDriver() const { return device_->driverName(); }

void AudioSystem::SetContentRoot(std::filesystem::path root) {
  if (loader_ && loader_->pendingCount() > 0)
    Log::Warning(Str("[AudioSystem] content root changed with ", loader_->pendingCount(),
                     " clip loads in flight; they are dropped"));
  contentRoot_ = std::move(root);
  // The next clipLoader() call builds a loader for the new root.
  loader_.reset();
}

AudioClipLoader& AudioSystem::clipLoader() {
  if (!loader_) loader_ = std::make_unique<AudioClipLoader>(contentRoot_);
  return *loader_;
}

int AudioSystem::AcquireVoice() {
  for (std::size_t i = 0; i < inUse_.size(); ++i) {
    if (inUse_[i]) continue;
    inUse_[i] = true;
    ++voicesInUse_;
    return static_cast<int>(i);
  }
  return -1;
}

void AudioSystem::ReleaseVoice(int voice) {
  // The inUse_ test makes a second release do nothing, so the count cannot drop twice for one
  // voice.
  if (!ValidVoice(voice) || !inUse_[voice]) return;
  Stop(voice);
  inUse_[voice] = false;
  --voicesInUse_;
}

std::uint32_t AudioSystem::Play(int voice, std::shared_ptr<const AudioClip> clip, float gain, float pitch, bool loop,
                                double startFrame) {
  if (!ValidVoice(voice)) return 0;
  std::uint32_t& gen = generations_[voice];
  // Wraps within the 23 bits the status can carry: after 8388607 the mask gives 0, which the next
  // line turns into 1.
  gen = (gen + 1) & AudioRenderer::kGenerationMask;
  if (gen == 0) gen = 1;  // 0 is what a voice reports before its first play
  AudioCommand c;
  c.type = AudioCommand::Type::Play;
  c.voice = static_cast<std::uint16_t>(voice);
  c.generation = gen;
  // The command carries a bare pointer; the reference that keeps the clip alive is the one stored
  // in voiceClips_ below.
  c.clip = clip.get();
  c.value = gain;
  c.pitch = pitch;
  c.flag = loop;
  c.position = startFrame;
  Send(c);
  // Must follow Send, so that the old clip is filed under this Play's number, and come before the
  // new clip takes the slot. If this Play is command 12, the old clip is kept until the renderer
  // has applied 12 commands.
  RetireClip(voice);
  voiceClips_[voice] = std::move(clip);
  return gen;
}

void AudioSystem::Stop(int voice) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::Stop;
  c.voice = static_cast<std::uint16_t>(voice);
  Send(c);
  RetireClip(voice);
}

void AudioSystem::Pause(int voice) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::Pause;
  c.voice = static_cast<std::uint16_t>(voice);
  Send(c);
}

void AudioSystem::Resume(int voice) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::Resume;
  c.voice = static_cast<std::uint16_t>(voice);
  Send(c);
}

void AudioSystem::SetGain(int voice, float gain) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::SetVolume;
  c.voice = static_cast<std::uint16_t>(voice);
  c.value = gain;
  Send(c);
}

void AudioSystem::SetPitch(int voice, float pitch) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::SetPitch;
  c.voice = static_cast<std::uint16_t>(voice);
  c.value = pitch;
  Send(c);
}

void AudioSystem::SetLoop(int voice, bool loop) {
  if (!ValidVoice(voice)) return;
  AudioCommand c;
  c.type = AudioCommand::Type::SetLoop;
  c.voice = static_cast<std::uint16_t>(voice);
  c.flag = loop;
  Send(c);
}

AudioRenderer::VoiceStatus AudioSystem::Status(int voice) const {
  return ValidVoice(voice) ? renderer_->Status(static_cast<std::size_t>(voice)) : AudioRenderer::VoiceStatus{};
}

void AudioSystem::AfterUpdate() {
  if (loader_) loader_->Poll();
  // Flushing before the render lets parked commands take effect this frame, and releasing after it
  // sees the count that the render has just advanced.
  FlushOverflow();
  if (!device_->isOpen()) RenderFrameTime(scene().time().unscaledDeltaTime());
  ReleaseRetiredClips();
}

void AudioSystem::Send(const AudioCommand& c) {
  // Counted when issued, even if the command then waits. As order is kept, the number equals the
  // renderer's applied count once this command has been handled.
  ++commandsIssued_;
  // Order matters (a Play must not overtake the Stop before it), so once anything waits,
  // everything after it waits too.
  FlushOverflow();
  if (!overflow_.empty() || !renderer_->TryPush(c)) overflow_.push_back(c);
}

void AudioSystem::FlushOverflow() {
  while (!overflow_.empty() && renderer_->TryPush(overflow_.front())) overflow_.pop_front();
}

void AudioSystem::RetireClip(int voice) {
  if (voiceClips_[voice]) retired_.push_back({commandsIssued_, std::move(voiceClips_[voice])});
  voiceClips_[voice].reset();
}

void AudioSystem::ReleaseRetiredClips() {
  const std::uint64_t applied = renderer_->processedCommands();
  // The system's reference is dropped here, on the game thread, and not in the renderer.
  std::erase_if(retired_, [applied](const Retired& r) { return r.afterCommand <= applied; });
}

// Renders whole frames and carries the fraction over: a carry of 0.4 plus 800.8 frames owed
// renders 801 and keeps 0.2, so rounding does not add up to drift. Negative time counts as 0. A
// long frame is split, 2500 frames going out as 1024, 1024 and 452.
void AudioSystem::RenderFrameTime(float seconds) {
  double frames = renderCarry_ + std::max(0.0f, seconds) * AudioMixer::kOutputRate;
  auto whole = static_cast<std::size_t>(frames);
  renderCarry_ = frames - static_cast<double>(whole);
  // Even with less than a frame of time owed, the commands sent this frame reach the voices.
  do {
    std::size_t n = std::min(whole, kRenderChunkFrames);
    renderer_->Render(scratch_.data(), n);
    whole -= n;
  } while (whole > 0);
}

}  // namespace engine
