/*
 * Simulates particles on the CPU, with Update and Simulate both going through Advance. Advance
 * moves and ages the living particles, removes the dead, then emits from the bursts and the steady
 * rate while playing. New particles come from EmitOne, which enforces the particle limit. Simulate
 * does not start playback, so it emits only if Play came before it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
constexpr float kGravity = -9.81f;
}

ParticleSystem::ParticleSystem() {
  castShadows = false;
  receiveShadows = false;
}

float ParticleSystem::Rand01() {
  // Its own generator: effects must not shift the game's seeded random stream.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 7;
  rng_ ^= rng_ << 17;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(rng_ >> 40) / static_cast<float>(1ull << 24);
}

// The absolute value keeps sizes and radii positive on a mirrored object.
float ParticleSystem::scale() const { return std::fabs(transform().lossyScale().x); }

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  // Calling Play while already playing does not restart the cycle.
  if (!playing_) {
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
  }
  playing_ = true;
}

void ParticleSystem::Stop(bool clear) {
  playing_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds, bool restart) {
  if (restart) {
    particles_.clear();
    cycleTime_ = 0;
    emitDebt_ = 0;
    nextBurst_ = 0;
  }
  // Fixed sub-steps keep a long fast-forward stable.
  while (seconds > 1e-6f) {
    float dt = std::min(seconds, 1.0f / 30.0f);
    Advance(dt);
    seconds -= dt;
  }
}

void ParticleSystem::EmitOne() {
  // At the limit the request is dropped, and Advance still pays off its debt, so there is no
  // catch-up later.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  float s = scale();
  // Uniform direction, radius weighted towards the shell for an even fill of the sphere.
  float z = Rand01() * 2 - 1, a = Rand01() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
  Vector3 dir{r * std::cos(a), z, r * std::sin(a)};
  // The cube root matches volume: a draw of 0.125 gives half the radius, and that inner sphere
  // holds an eighth of the volume.
  float radius = shapeRadius * std::cbrt(Rand01()) * s;
  Particle p;
  // The lower limit keeps the age / lifetime divisions in ColorOf and SizeOf away from zero.
  p.lifetime = std::max(0.01f, startLifetimeMin + (startLifetimeMax - startLifetimeMin) * Rand01());
  p.size = (startSizeMin + (startSizeMax - startSizeMin) * Rand01()) * s;
  Vector3 velocity = dir * ((startSpeedMin + (startSpeedMax - startSpeedMin) * Rand01()) * s);
  // World particles take the object's pose once, at birth, and stay behind when it moves.
  if (simulationSpace == SimulationSpace::World) {
    p.position = transform().position() + transform().rotation() * (dir * radius);
    p.velocity = transform().rotation() * velocity;
  } else {
    p.position = dir * radius;
    p.velocity = velocity;
  }
  particles_.push_back(p);
}

void ParticleSystem::Advance(float dt) {
  if (dt <= 0) return;
  const Vector3 drift = velocityOverLifetime * scale();
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y += kGravity * gravityModifier * dt;
    p.position += (p.velocity + drift) * dt;
  }
  // Removing the dead before emitting frees room under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
  if (!playing_) return;
  float end = cycleTime_ + dt;
  // Bursts are taken in list order, so they must be sorted by time; a late one holds back those
  // after it.
  for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= end; ++nextBurst_) Emit(bursts[nextBurst_].count);
  // Fractions carry over between steps: 10 per second at 1/30 s adds 0.33, so a particle appears
  // about every third step.
  emitDebt_ += rateOverTime * dt;
  while (emitDebt_ >= 1.0f) {
    EmitOne();
    emitDebt_ -= 1.0f;
  }
  cycleTime_ = end;
  if (cycleTime_ >= duration) {
    if (loop) {
      // The overshoot is kept, so with a duration of 1 a cycle time of 1.02 continues at 0.02; the
      // minimum avoids a zero divisor.
      cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
      nextBurst_ = 0;
    } else {
      playing_ = false;
    }
  }
}

void ParticleSystem::Update() { Advance(time().deltaTime()); }

Color ParticleSystem::ColorOf(const Particle& p) const { return Color::Lerp(startColor, endColor, p.age / p.lifetime); }

float ParticleSystem::SizeOf(const Particle& p) const {
  // With an end multiplier of 0, a particle of size 0.2 is 0.1 at half its life.
  return p.size * (1.0f + (endSizeMultiplier - 1.0f) * std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

}  // namespace engine
