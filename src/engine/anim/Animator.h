#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AvatarIKGoal.h"
#include "engine/anim/AvatarIKHint.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

// Plays an AnimatorController on the skeleton below its object. Bones are found by name among
// the object's descendants (the first match, depth first), and their local pose when first found
// is the rest pose the clips are offsets from. The AnimationSystem advances every enabled
// animator once per frame after the components' Update: transitions, clip sampling, layer and
// cross-fade blending, then per IK layer OnAnimatorIK(layer) followed by the IK solve, then the
// animation events that playback passed. Without a controller an animator only looks bones up
// and never moves them (the physical skeleton uses one that way).
class Animator : public Component {
 public:
  // Multiplies the playback speed of every state.
  float speed = 1.0f;
  // Authored controller: a resource path below the scene's content root, loaded when the
  // animator wakes unless a controller was already set by code. Empty means none.
  std::string controllerPath;

  // Raised during the IK pass of each layer that has one, before the goals are solved; set the
  // goals from here.
  Event<int> OnAnimatorIK;
  // Raised with an event's string when playback passes it.
  Event<const std::string&> OnAnimationEvent;

  // Starts every layer in its default state with the parameters at their defaults.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* controller() const { return controller_.get(); }

  // The bone object for an identifier, or null when the skeleton has none (or it is gone).
  Transform* GetBoneTransform(HumanBodyBones bone) const;
  // Looks the bones up again and takes their current local pose as the new rest pose.
  void Rebind();

  // Parameters. Unknown names, or names of the other type, log a warning and change nothing.
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;

  // Jumps to a state at once; `normalizedTime` is where in the clip to start (0 = beginning).
  void Play(const std::string& state, int layer = 0, float normalizedTime = 0.0f);
  // Blends from what the layer shows now into `state` (started from its beginning) over
  // `duration` seconds of animation time.
  void CrossFade(const std::string& state, float duration, int layer = 0);
  const std::string& GetCurrentStateName(int layer = 0) const;
  // Cycles played in the current state (looping states keep counting past 1), cycle offset
  // included.
  float GetCurrentStateNormalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  int layerCount() const;

  // IK goals and hints. Weights are clamped to 0..1; a goal with both weights 0 is left alone.
  void SetIKPosition(AvatarIKGoal goal, Vector3 position);
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  void SetIKHintPosition(AvatarIKHint hint, Vector3 position);
  void SetIKHintPositionWeight(AvatarIKHint hint, float weight);

  // One animation update of `deltaTime` seconds (scaled by `speed`). The AnimationSystem calls
  // it; tests and tools may call it directly.
  void Evaluate(float deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // One animated object: its rest pose and which channels the controller drives.
  struct Slot {
    std::string name;
    Ref<GameObject> object;
    Quaternion restRotation;
    Vector3 restPosition;
    Vector3 restScale = Vector3::one();
    bool searched = false;
    bool writeRotation = false;
    bool writePosition = false;
    bool writeScale = false;
  };
  struct SlotPose {
    Quaternion rotation;
    Vector3 position;
    Vector3 scale = Vector3::one();
  };
  using Pose = std::vector<SlotPose>;
  // Curves of one state's clip with the slot each one moves.
  struct StateBinding {
    std::vector<std::pair<const BoneCurve*, int>> curves;
  };
  struct LayerRuntime {
    int current = 0;
    float currentTime = 0.0f;  // seconds of clip time, unwrapped
    int previous = -1;         // the state faded out of, while it keeps playing
    float previousTime = 0.0f;
    bool fromFrozen = false;  // fading out of `frozen` instead of a playing state
    Pose frozen;
    Pose lastOutput;
    float fadeDuration = 0.0f;
    float fadeElapsed = 0.0f;
    bool fading = false;
    std::vector<StateBinding> bindings;
    std::vector<bool> inMask;
  };
  struct IKGoalState {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 hintPosition;
    float hintWeight = 0.0f;
  };
  int SlotFor(const std::string& name);
  void BindSlot(Slot& slot) const;
  void EnsureBound() const;
  void BindController();
  const LayerRuntime* LayerAt(int layer, const char* caller) const;
  int ParameterIndex(const std::string& name, AnimatorParameterType type, const char* caller) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  void StartFade(int layer, int state, float duration);
  float StateSpeed(const AnimatorState& s) const;
  float CycleOffset(const AnimatorState& s) const;
  float ClipTime(const AnimatorState& s, float time) const;
  void SampleState(const LayerRuntime& rt, int layer, int state, float time, const Pose& below, Pose& out) const;
  void CollectEvents(const AnimatorState& s, float from, float to, std::vector<std::string>& out) const;
  void WritePose(const Pose& pose);
  void SolveIK();

  std::shared_ptr<const AnimatorController> controller_;
  mutable std::vector<Slot> slots_;  // the first kHumanBoneCount are the humanoid bones in id order
  mutable bool bound_ = false;
  std::vector<LayerRuntime> layers_;
  std::vector<float> floats_;
  std::vector<bool> bools_;
  std::array<IKGoalState, kAvatarIKGoalCount> ik_{};
  Pose scratchBelow_, scratchA_, scratchB_;
};

}  // namespace engine
