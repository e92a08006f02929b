#pragma once
#include <vector>

#include "engine/anim/AvatarIKGoal.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "utilities/IKControlInfo.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace Utilities {

// Feeds the hand and foot targets to the animator's IK pass on the same object.
class HumanoidIKController : public engine::Component {
 public:
  static constexpr int IK_CONTROL_INFOS_SIZE = 4;

  // Authored: one entry per limb; the hands and feet reach fully for their targets' positions and
  // keep the animated hand and foot orientation unless content says otherwise.
  std::vector<IKControlInfo> _ikControlInfos{
      {engine::AvatarIKGoal::LeftFoot, 1.0f, 0.0f},
      {engine::AvatarIKGoal::RightFoot, 1.0f, 0.0f},
      {engine::AvatarIKGoal::LeftHand, 1.0f, 0.0f},
      {engine::AvatarIKGoal::RightHand, 1.0f, 0.0f},
  };

  // The first entry for the goal receives the target; a goal without an entry gets no IK.
  void SetIKTarget(engine::AvatarIKGoal goal, engine::Transform* goalTarget);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnAnimatorIK(int layerIndex);

  engine::Ref<engine::Animator> _animator;
  engine::Event<int>::Token _ikToken = 0;
};

}  // namespace Utilities
