#pragma once
#include <cstdint>
#include <limits>

namespace engine {

// How AddForce / AddTorque treat their argument over one 0.02 s physics step.
enum class ForceMode {
  Force = 0,           // newtons, applied over the step, divided by mass
  Acceleration = 5,    // m/s^2 over the step, mass ignored
  Impulse = 1,         // N*s at once, divided by mass
  VelocityChange = 2,  // m/s at once, mass ignored
};

// Per-axis freezes in world axes; values combine as bit flags.
enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

// Discrete tests poses at the end of each sub-step; the continuous modes sweep the body so small
// fast pieces cannot tunnel through thin walls.
enum class CollisionDetectionMode { Discrete = 0, Continuous = 1, ContinuousDynamic = 2, ContinuousSpeculative = 3 };

// Whether raycasts see trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

enum class ConfigurableJointMotion { Locked = 0, Limited = 1, Free = 2 };

// Angular drive of a configurable joint. A drive with no spring and no damper is off.
struct JointDrive {
  float positionSpring = 0.0f;   // N*m/rad
  float positionDamper = 0.0f;   // N*m*s/rad
  float maximumForce = std::numeric_limits<float>::max();  // cap on the drive torque, N*m
};

// A limit: metres for the linear limit, degrees for the angular ones.
struct SoftJointLimit {
  float limit = 0.0f;
  float bounciness = 0.0f;       // 0..1
  float contactDistance = 0.0f;  // kept for authoring; the solver needs no look-ahead
};

// A spring that makes a limit soft; zero spring means a hard limit.
struct SoftJointLimitSpring {
  float spring = 0.0f;
  float damper = 0.0f;
};

}  // namespace engine
