#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// A CPU particle emitter drawn as camera-facing quads. Particles start inside a sphere of
// `shapeRadius` around the object, fly outwards at the start speed, fall with gravity, fade from
// the start to the end colour and die after their lifetime. Sizes, speeds and the radius follow
// the object's scale (its x component). Simulated on the game clock, so a hit stop slows it too.
class ParticleSystem : public Renderer {
 public:
  enum class SimulationSpace { Local, World };
  struct Burst {
    float time = 0;  // seconds into the cycle
    int count = 10;
  };
  struct Particle {
    Vector3 position;  // world or local, following simulationSpace
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
  };

  ParticleSystem();

  float duration = 1.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetimeMin = 0.6f, startLifetimeMax = 1.0f;
  float startSpeedMin = 1.0f, startSpeedMax = 3.0f;
  float startSizeMin = 0.1f, startSizeMax = 0.2f;
  Color startColor = Color::white();
  Color endColor{1, 1, 1, 0};
  float endSizeMultiplier = 1.0f;
  float gravityModifier = 0.0f;
  // A steady drift added to every particle's motion (units per second, in the simulation
  // space's axes, scaled with the object): smoke in a draught, streaks of wind.
  Vector3 velocityOverLifetime;
  float rateOverTime = 10.0f;  // particles per second while playing
  std::vector<Burst> bursts;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::World;
  float shapeRadius = 0.5f;

  void Play();
  // Stops emitting; the living particles finish unless `clear` is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits `count` particles at once, playing or not.
  void Emit(int count);
  // Rewinds to the start when `restart`, then advances `seconds` (0 with restart = back to start).
  void Simulate(float seconds, bool restart = true);
  bool isPlaying() const { return playing_ || !particles_.empty(); }
  bool isEmitting() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  void SetRandomSeed(std::uint64_t seed) { rng_ = seed ? seed : 1; }

  // Colour and size of a particle now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;

  void Awake() override;
  void Update() override;

 private:
  void Advance(float dt);
  void EmitOne();
  float Rand01();
  float scale() const;

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  std::size_t nextBurst_ = 0;
  std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
