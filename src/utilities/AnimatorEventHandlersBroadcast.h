#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
}

namespace Utilities {

// Passes on the IK pass and the animation events of the animator on its object, so listeners
// elsewhere in the fighter can react to them without sitting on the animator's object.
class AnimatorEventHandlersBroadcast : public engine::Component {
 public:
  engine::Event<int> OnAnimatorIKHandler;
  engine::Event<const std::string&> OnAnimationEventHandler;

  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Animator> _animator;
  engine::Event<int>::Token _ikToken = 0;
  engine::Event<const std::string&>::Token _eventToken = 0;
};

}  // namespace Utilities
