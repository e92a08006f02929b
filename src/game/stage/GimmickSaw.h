#pragma once
#include "engine/core/Object.h"
#include "game/stage/DamageBounds.h"

namespace engine {
class Rigidbody;
}

namespace Game {

// A spinning blade that hurts like a hazard and throws sparks where it cuts. A saw with a body
// turns its blade body about the world forward axis through the physics; one without turns its
// object about its local z.
class GimmickSaw : public DamageBounds {
 public:
  // Authored.
  engine::Ref<engine::Rigidbody> _rotateRigidbody;
  float _rotateDeltaAngle = 0.1f;  // degrees per physics step
  float _rotationSlerpRate = 0.1f;

  void Awake() override;
  void FixedUpdate() override;

 private:
  void Spin();
};

}  // namespace Game
