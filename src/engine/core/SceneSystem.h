#pragma once

namespace engine {

class Scene;

// An engine service that lives with a scene (physics world, animation, sequences, cameras) and
// takes part in the frame loop around the components' own hooks.
class SceneSystem {
 public:
  explicit SceneSystem(Scene& scene) : scene_(scene) {}
  virtual ~SceneSystem() = default;
  SceneSystem(const SceneSystem&) = delete;
  SceneSystem& operator=(const SceneSystem&) = delete;

  Scene& scene() const { return scene_; }
  // Systems run in ascending order within each phase.
  virtual int Order() const { return 0; }

  // After the components' FixedUpdate: simulate and deliver the step's callbacks.
  virtual void FixedStep() {}
  // After the components' Update (sequences resume here, then animation).
  virtual void AfterUpdate() {}
  // After the components' LateUpdate (cameras).
  virtual void AfterLateUpdate() {}

 private:
  Scene& scene_;
};

}  // namespace engine
