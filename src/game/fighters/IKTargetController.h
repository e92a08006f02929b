#pragma once
#include <memory>
#include <string>

#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/fighters/IKTargetMoveBehaviourAsset.h"
#include "utilities/TargetValueChaserV3.h"

namespace Game {

// The rig of one hand or foot: a chase source that the swing places at arm's length and a chase
// target, the IK goal, that follows it smoothly every physics step.
class IKTargetController : public engine::Component {
 public:
  // Authored.
  engine::AvatarIKGoal _avatarIKGoal = engine::AvatarIKGoal::LeftFoot;
  engine::Ref<engine::GameObject> _originAnchor;
  engine::Ref<engine::GameObject> _chaseSource;
  engine::Ref<engine::GameObject> _chaseTarget;
  float _armRange = 5.0f;
  std::shared_ptr<const IKTargetMoveBehaviourAsset> _ikTargetMoveBehaviourAsset;

  engine::AvatarIKGoal AvatarIKGoal() const { return _avatarIKGoal; }
  engine::Transform* ChaseTarget() const;
  float CurrentRate() const { return _currentRate; }

  void Initialize(std::shared_ptr<const IKTargetMoveBehaviourAsset> asset) { _ikTargetMoveBehaviourAsset = std::move(asset); }

  // One swing step from the fighter's arm axis; only with an opponent in reach unless the style
  // swings always.
  void Move(engine::Vector3 axis, bool isEnemyInRange);

  void Awake() override;
  void FixedUpdate() override;

 private:
  Utilities::TargetValueChaserV3 _positionChaser{engine::Vector3{}, 0.005f, engine::Vector3{}};
  engine::Vector3 _initialLocalPosition;
  float _currentRate = 0.0f;
};

}  // namespace Game
