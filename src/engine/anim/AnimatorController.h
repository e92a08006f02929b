#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

enum class AnimatorParameterType { Float, Bool };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  bool defaultBool = false;
};

// One test of a transition: a bool parameter equal to `boolValue`, or a float parameter above
// or below `threshold`.
struct AnimatorCondition {
  enum class Mode { Equals, Greater, Less };
  std::string parameter;
  Mode mode = Mode::Equals;
  bool boolValue = true;
  float threshold = 0.0f;
};

// Taken (as a cross-fade of `duration` seconds) when every condition holds while the layer is in
// `from`; an empty `from` means any state other than `to`.
struct AnimatorTransition {
  std::string from;
  std::string to;
  float duration = 0.0f;
  std::vector<AnimatorCondition> conditions;
};

// A state plays one clip; a state without a clip lets the layers below show through, which is
// how an upper layer stays out of the way until it is needed.
struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;
  float speed = 1.0f;
  std::string speedParameter;        // a float multiplying `speed`, if set
  float cycleOffset = 0.0f;          // shift of the cycle, in cycles
  std::string cycleOffsetParameter;  // a float used instead of `cycleOffset`, if set
};

// Layers are blended bottom to top; each one above the first overrides the bones in its mask (all
// bones when the mask is empty) by its weight.
struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  std::vector<std::string> mask;
  bool ikPass = false;
  std::string defaultState;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int FindState(const std::string& stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
      if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
  }
};

// The authored state machine an Animator runs: parameters, layers, states and their clips.
class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int FindParameter(const std::string& parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
      if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace engine
