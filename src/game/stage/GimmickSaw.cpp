/*
 * Turns the blade a little after the hazard's own work in each physics step, and Awake picks the
 * spark pool's key for the hit effect. With a body set the turn goes through MoveRotation;
 * otherwise the object's local angles are written directly.
 */
#include "game/stage/GimmickSaw.h"

#include <cmath>
#include <typeindex>

#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "game/fighters/ParticlePools.h"
#include "game/stage/HitParticleSaw.h"

namespace Game {

namespace {
// fmod keeps the sign of its input, so negative results are shifted: -30 gives 330, and 725 gives
// 5.
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  return d < 0.0f ? d + 360.0f : d;
}
}  // namespace

void GimmickSaw::Awake() {
  DamageBounds::Awake();
  _hitParticleBaseType = ParticlePools::KeyOf(std::type_index(typeid(HitParticleSaw)));
}

void GimmickSaw::FixedUpdate() {
  DamageBounds::FixedUpdate();
  Spin();
}

void GimmickSaw::Spin() {
  if (_rigidbody) {
    engine::Rigidbody* blade = _rotateRigidbody.Get();
    // Stages author the blade body together with the volume's; without it there is nothing to turn.
    if (!blade) return;
    engine::Quaternion q = blade->rotation();
    engine::Quaternion target = engine::Quaternion::AngleAxis(_rotateDeltaAngle, engine::Vector3::forward()) * q;
    // Applies only a share of the angle: 0.1 degrees at a rate of 0.1 turns the blade about 0.01
    // degrees per step.
    blade->MoveRotation(engine::Quaternion::Slerp(q, target, _rotationSlerpRate));
    return;
  }
  engine::Vector3 e = transform().localEulerAngles();
  // z is wrapped before the step is added, so it can end just past 360, as 359.95 + 0.1 does; the
  // next call wraps it.
  e = {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z) + _rotateDeltaAngle};
  transform().SetLocalEulerAngles(e);
}

}  // namespace Game
