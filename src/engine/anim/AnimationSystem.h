#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"

namespace engine {

class Animator;

// Advances every enabled Animator once per frame, after the components' Update and after the
// sequences have resumed (they run at order -100), in the order the animators were enabled.
class AnimationSystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  int Order() const override { return 0; }
  void AfterUpdate() override;

  void Add(Animator& animator);
  void Remove(Animator& animator);
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
