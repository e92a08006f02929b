#pragma once
#include <cstdint>

#include "engine/camera/CameraState.h"
#include "engine/camera/FramingBody.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

// A camera placement the CameraBrain can show. The live one is the enabled virtual camera with
// the highest priority (on a tie, the one enabled last). Every enabled virtual camera works out
// its state each frame, live or not, so a blend always starts from where it really is; the state
// is also written to its own transform.
class VirtualCamera : public Component {
 public:
  // How the position is found: stay where the transform is, keep a fixed offset from the follow
  // target, or frame the follow target (a TargetGroup on it is framed as a group).
  enum class Body { None, FollowOffset, Framing };
  // How the rotation is found: keep the transform's, or look at the look-at target.
  enum class Aim { None, LookAt };

  int priority = 10;
  LensSettings lens;
  Body body = Body::Framing;
  Aim aim = Aim::None;
  FramingBody framing;
  Vector3 followOffset{0.0f, 0.0f, -10.0f};  // world space, for Body::FollowOffset
  Vector3 followDamping{1.0f, 1.0f, 1.0f};   // seconds, camera axes, for Body::FollowOffset

  Transform* follow() const;
  Transform* lookAt() const;
  void SetFollow(Transform* target);
  void SetLookAt(Transform* target);
  // The same by object, as templates name them.
  void SetFollowObject(GameObject* target) { follow_ = target; }
  void SetLookAtObject(GameObject* target) { lookAt_ = target; }

  const CameraState& state() const { return state_; }
  // Works out this frame's state; `aspect` is the real camera's width over height.
  void UpdateState(float deltaTime, float aspect);
  // Forgets the damping history: the next update jumps straight to where it wants to be.
  void InvalidatePreviousState() { hasPrevious_ = false; }
  std::uint64_t activationStamp() const { return activationStamp_; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vector3 Damp(Vector3 previous, Vector3 wanted, Quaternion axes, Vector3 dampTimes, float dt) const;

  Ref<GameObject> follow_;
  Ref<GameObject> lookAt_;
  CameraState state_;
  bool hasPrevious_ = false;
  std::uint64_t activationStamp_ = 0;
};

}  // namespace engine
