/*
 * Plays a controller's layered state machines on a hierarchy of objects found by name. Binding
 * turns bone and curve names into slot indexes, and poses, masks and curve bindings share those
 * indexes. Evaluate then takes transitions, advances state clocks and gathers events, samples and
 * blends the layers from the bottom up, writes the result to the transforms, applies IK and
 * finally reports the events. Sampled values are offsets from the rest pose captured at binding,
 * so slots must be bound before a pose is written.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// Depth-first search that tests a child before its subtree, so the first match in that order wins
// when names repeat. An object being destroyed is passed over, but its children are still
// searched.
GameObject* FindDescendant(const Transform& t, const std::string& name) {
  for (Transform* c : t.children()) {
    if (c->gameObject().name() == name && !c->gameObject().isDestroying()) return &c->gameObject();
    if (GameObject* found = FindDescendant(*c, name)) return found;
  }
  return nullptr;
}

struct IKChain {
  HumanBodyBones root, mid, end;
};
// Indexed by AvatarIKGoal in step with ik_, so the rows must follow the order of that enum.
constexpr std::array<IKChain, kAvatarIKGoalCount> kChains = {{
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
}};

std::size_t GoalIndex(AvatarIKGoal g) { return static_cast<std::size_t>(g); }

// Gives GetCurrentStateName something lasting to return by reference when the layer is invalid.
const std::string kNoState;

}  // namespace

// --- binding -----------------------------------------------------------------------------------

void Animator::BindSlot(Slot& slot) const {
  // Set even if the search fails, so a missing object is not looked for again until Rebind.
  slot.searched = true;
  GameObject* found = FindDescendant(transform(), slot.name);
  slot.object = found;
  if (found) {
    const Transform& t = found->transform();
    // The rest pose is whatever the local transform holds at this moment; WritePose applies the
    // sampled offsets on top of it.
    slot.restRotation = t.localRotation();
    slot.restPosition = t.localPosition();
    slot.restScale = t.localScale();
  }
}

void Animator::EnsureBound() const {
  if (bound_) return;
  // The first kHumanBoneCount slots are the humanoid bones, each at the index equal to its enum
  // value. SlotFor and GetBoneTransform rely on this, so these slots must exist before other names
  // are appended.
  if (slots_.size() < static_cast<std::size_t>(kHumanBoneCount)) {
    for (int i = static_cast<int>(slots_.size()); i < kHumanBoneCount; ++i) {
      Slot s;
      s.name = std::string(HumanBodyBonesName(static_cast<HumanBodyBones>(i)));
      slots_.push_back(std::move(s));
    }
  }
  for (Slot& s : slots_)
    if (!s.searched) BindSlot(s);
  bound_ = true;
}

// Bone names map straight to their enum value; other names are searched for after the bones and
// appended if new. Clearing bound_ makes the next EnsureBound search for the new slot only.
// Appending can reallocate slots_, so references to slots must be taken after this call.
int Animator::SlotFor(const std::string& name) {
  if (auto bone = ParseHumanBodyBones(name)) return static_cast<int>(*bone);
  for (std::size_t i = kHumanBoneCount; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  Slot s;
  s.name = name;
  slots_.push_back(std::move(s));
  bound_ = false;
  return static_cast<int>(slots_.size() - 1);
}

// Forgets the found objects and searches again by name, taking new rest values. Slot indexes stay
// the same, so curve bindings and masks remain valid.
void Animator::Rebind() {
  for (Slot& s : slots_) {
    s.searched = false;
    s.object.Reset();
  }
  bound_ = false;
  EnsureBound();
}

void Animator::BindController() {
  // Creates the bone slots before SlotFor can append other names behind them.
  EnsureBound();
  // Slots outlive a controller change, so the previous controller's write flags have to be
  // cleared.
  for (Slot& s : slots_) s.writeRotation = s.writePosition = s.writeScale = false;
  layers_.clear();
  floats_.clear();
  bools_.clear();
  if (!controller_) return;

  // The animator owns the humanoid bones' rotations; other objects only in the channels the
  // clips move, so code may still move them otherwise.
  for (int i = 0; i < kHumanBoneCount; ++i) slots_[static_cast<std::size_t>(i)].writeRotation = true;
  // Both lists get an entry for each parameter, whatever its type, so one parameter index works in
  // either.
  for (const AnimatorParameter& p : controller_->parameters) {
    floats_.push_back(p.defaultFloat);
    bools_.push_back(p.defaultBool);
  }
  layers_.resize(controller_->layers.size());
  for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
    const AnimatorLayer& layer = controller_->layers[li];
    LayerRuntime& rt = layers_[li];
    // An unknown default state gives a negative index, which falls back to the first state.
    rt.current = std::max(0, layer.FindState(layer.defaultState));
    rt.bindings.resize(layer.states.size());
    for (std::size_t si = 0; si < layer.states.size(); ++si) {
      const auto& clip = layer.states[si].clip;
      if (!clip) continue;
      for (const BoneCurve& curve : clip->curves) {
        int slot = SlotFor(curve.target);
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        // Flags are accumulated because several clips, in different states or layers, may move the
        // same slot through different channels.
        s.writeRotation |= !curve.rotation.empty();
        s.writePosition |= !curve.position.empty();
        s.writeScale |= !curve.scale.empty();
        rt.bindings[si].curves.emplace_back(&curve, slot);
      }
    }
  }
  for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
    const AnimatorLayer& layer = controller_->layers[li];
    // Mask names can add slots too, so they are resolved before inMask is sized. A later layer may
    // still add more, leaving this inMask shorter than slots_; Evaluate handles those extra slots.
    // An empty mask starts with every slot included.
    std::vector<int> maskSlots;
    for (const std::string& m : layer.mask) maskSlots.push_back(SlotFor(m));
    LayerRuntime& rt = layers_[li];
    rt.inMask.assign(slots_.size(), layer.mask.empty());
    for (int m : maskSlots) rt.inMask[static_cast<std::size_t>(m)] = true;
  }
  // Finds the objects for slots that SlotFor added above.
  EnsureBound();
}

// Rebuilds the runtime state from scratch: parameters return to their defaults, layers to their
// default states, and running fades are dropped. A null controller leaves no layers, and Evaluate
// then does nothing.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  BindController();
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
  int i = static_cast<int>(bone);
  if (i < 0 || i >= kHumanBoneCount) return nullptr;
  EnsureBound();
  GameObject* obj = slots_[static_cast<std::size_t>(i)].object.Get();
  return obj ? &obj->transform() : nullptr;
}

// --- parameters --------------------------------------------------------------------------------

int Animator::ParameterIndex(const std::string& name, AnimatorParameterType type, const char* caller) const {
  // A missing controller, an unknown name and a parameter of the other type all end in the same
  // warning and -1. Setters then change nothing, and getters return 0 or false.
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0 || controller_->parameters[static_cast<std::size_t>(i)].type != type) {
    Log::Warning(Str("[Animator.", caller, "] ", gameObject().name(), ": no ",
                     type == AnimatorParameterType::Float ? "Float" : "Bool", " parameter named '", name, "'"));
    return -1;
  }
  return i;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
    floats_[static_cast<std::size_t>(i)] = value;
}
float Animator::GetFloat(const std::string& name) const {
  int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? floats_[static_cast<std::size_t>(i)] : 0.0f;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
    bools_[static_cast<std::size_t>(i)] = value;
}
bool Animator::GetBool(const std::string& name) const {
  int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && bools_[static_cast<std::size_t>(i)];
}

// All conditions must hold, so an empty list passes and an unknown parameter fails the transition.
// Greater and Less are strict: with a threshold of 0.1, a value of exactly 0.1 satisfies neither.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    int i = controller_->FindParameter(c.parameter);
    if (i < 0) return false;
    auto u = static_cast<std::size_t>(i);
    switch (c.mode) {
      case AnimatorCondition::Mode::Equals:
        if (bools_[u] != c.boolValue) return false;
        break;
      case AnimatorCondition::Mode::Greater:
        if (!(floats_[u] > c.threshold)) return false;
        break;
      case AnimatorCondition::Mode::Less:
        if (!(floats_[u] < c.threshold)) return false;
        break;
    }
  }
  return true;
}

// --- states ------------------------------------------------------------------------------------

const Animator::LayerRuntime* Animator::LayerAt(int layer, const char* caller) const {
  // A layer without states counts as missing, which lets callers index its states with rt.current.
  if (!controller_ || layer < 0 || layer >= static_cast<int>(layers_.size()) ||
      controller_->layers[static_cast<std::size_t>(layer)].states.empty()) {
    Log::Warning(Str("[Animator.", caller, "] ", gameObject().name(), ": no layer ", layer));
    return nullptr;
  }
  return &layers_[static_cast<std::size_t>(layer)];
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  if (!LayerAt(layer, "Play")) return;
  const AnimatorLayer& l = controller_->layers[static_cast<std::size_t>(layer)];
  int s = l.FindState(state);
  if (s < 0) {
    Log::Warning(Str("[Animator.Play] ", gameObject().name(), ": no state named '", state, "' in layer ", layer));
    return;
  }
  LayerRuntime& rt = layers_[static_cast<std::size_t>(layer)];
  rt.current = s;
  const auto& clip = l.states[static_cast<std::size_t>(s)].clip;
  // The clock runs in seconds: 0.25 in a 2 second clip starts at 0.5. The cycle offset is not
  // included here, as ClipTime adds it when sampling.
  rt.currentTime = clip ? normalizedTime * clip->length : 0.0f;
  rt.fading = false;
  rt.previous = -1;
  rt.fromFrozen = false;
}

void Animator::CrossFade(const std::string& state, float duration, int layer) {
  if (!LayerAt(layer, "CrossFade")) return;
  int s = controller_->layers[static_cast<std::size_t>(layer)].FindState(state);
  if (s < 0) {
    Log::Warning(Str("[Animator.CrossFade] ", gameObject().name(), ": no state named '", state, "' in layer ", layer));
    return;
  }
  StartFade(layer, s, duration);
}

void Animator::StartFade(int layer, int state, float duration) {
  LayerRuntime& rt = layers_[static_cast<std::size_t>(layer)];
  // Written as a negation so that NaN is caught along with zero and negative durations. A running
  // fade therefore has a positive fadeDuration, which Evaluate divides by.
  if (!(duration > 0.0f)) {
    rt.current = state;
    rt.currentTime = 0.0f;
    rt.fading = false;
    rt.previous = -1;
    rt.fromFrozen = false;
    return;
  }
  // Interrupting a fade (or restarting the same state) freezes what the layer showed last, so
  // the new fade starts from exactly that pose.
  if ((rt.fading || state == rt.current) && !rt.lastOutput.empty()) {
    rt.frozen = rt.lastOutput;
    rt.fromFrozen = true;
    rt.previous = -1;
  } else {
    // The state being left keeps playing during the fade, so it takes its own clock along.
    // Requests made before the first Evaluate also come here, as there is no output to freeze yet.
    rt.previous = rt.current;
    rt.previousTime = rt.currentTime;
    rt.fromFrozen = false;
  }
  rt.current = state;
  rt.currentTime = 0.0f;
  rt.fading = true;
  rt.fadeDuration = duration;
  rt.fadeElapsed = 0.0f;
}

const std::string& Animator::GetCurrentStateName(int layer) const {
  const LayerRuntime* rt = LayerAt(layer, "GetCurrentStateName");
  if (!rt) return kNoState;
  return controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(rt->current)].name;
}

float Animator::GetCurrentStateNormalizedTime(int layer) const {
  const LayerRuntime* rt = LayerAt(layer, "GetCurrentStateNormalizedTime");
  if (!rt) return 0.0f;
  const AnimatorState& s =
      controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(rt->current)];
  float len = s.clip ? s.clip->length : 0.0f;
  return (len > 0.0f ? rt->currentTime / len : 0.0f) + CycleOffset(s);
}

bool Animator::IsInTransition(int layer) const {
  const LayerRuntime* rt = LayerAt(layer, "IsInTransition");
  return rt && rt->fading;
}

// The parameter multiplies the fixed speed, so 1.5 with a parameter of 2 gives 3. A negative
// result runs the state backwards.
float Animator::StateSpeed(const AnimatorState& s) const {
  float v = s.speed;
  if (!s.speedParameter.empty())
    if (int i = controller_->FindParameter(s.speedParameter); i >= 0) v *= floats_[static_cast<std::size_t>(i)];
  return v;
}

// Unlike the speed parameter, this one replaces the fixed offset instead of combining with it. An
// unknown name falls back to the fixed value.
float Animator::CycleOffset(const AnimatorState& s) const {
  if (!s.cycleOffsetParameter.empty())
    if (int i = controller_->FindParameter(s.cycleOffsetParameter); i >= 0) return floats_[static_cast<std::size_t>(i)];
  return s.cycleOffset;
}

// Needs a state with a clip. For a 2 second clip at 5 seconds with offset 0.25, n is 2.75; looping
// keeps 0.75 and returns 1.5 seconds, otherwise n is clamped to 1 and the last moment is held.
// Using floor keeps looping right for negative times as well: -0.25 becomes 0.75.
float Animator::ClipTime(const AnimatorState& s, float time) const {
  float len = s.clip->length;
  if (len <= 0.0f) return 0.0f;
  float n = time / len + CycleOffset(s);
  n = s.clip->loop ? n - std::floor(n) : Mathf::Clamp01(n);
  return n * len;
}

void Animator::CollectEvents(const AnimatorState& s, float from, float to, std::vector<std::string>& out) const {
  // The window includes its start and excludes its end, so consecutive frames do not report an
  // event twice. Standing still or playing backwards reports nothing.
  if (!s.clip || s.clip->events.empty() || s.clip->length <= 0.0f || !(to > from)) return;
  const AnimationClip& clip = *s.clip;
  float off = CycleOffset(s);
  float pf = from / clip.length + off, pt = to / clip.length + off;
  if (!clip.loop) {
    pf = Mathf::Clamp01(pf);
    pt = Mathf::Clamp01(pt);
    if (pf >= pt) return;
    for (const AnimationEvent& e : clip.events) {
      float pe = e.time / clip.length;
      // Once the end is reached, the window's end is included, or an event at the clip's last
      // moment would be lost. For a 2 second clip moving from 1.9 to 2.1, pf is 0.95 and pt is
      // clamped to 1, so an event at 2 fires. Next frame both are 1 and the check above returns.
      if (pe >= pf && (pe < pt || pt >= 1.0f)) out.push_back(e.stringParameter);
    }
    return;
  }
  // A frame that spans many cycles reports one cycle's events, not a flood.
  if (pt - pf > 1.0f) pf = pt - 1.0f;
  // Tries the events in each cycle the window touches. With a 2 second clip going from 3.8 to 4.6
  // seconds, the window is 1.9 to 2.3; an event at 0.5 seconds lies at 1.25 and 2.25, and only the
  // second fires.
  for (float cycle = std::floor(pf); cycle <= std::floor(pt); cycle += 1.0f)
    for (const AnimationEvent& e : clip.events) {
      float pe = cycle + e.time / clip.length;
      if (pe >= pf && pe < pt) out.push_back(e.stringParameter);
    }
}

// --- evaluation --------------------------------------------------------------------------------

void Animator::SampleState(const LayerRuntime& rt, int layer, int state, float time, const Pose& below,
                           Pose& out) const {
  const AnimatorState& s = controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
  // Without a clip the state passes on the pose of the layers beneath it, so it leaves them
  // visible.
  if (!s.clip) {
    out = below;
    return;
  }
  // Slots the clip has no curve for keep the default SlotPose.
  out.assign(slots_.size(), SlotPose{});
  float ct = ClipTime(s, time);
  for (const auto& [curve, slot] : rt.bindings[static_cast<std::size_t>(state)].curves) {
    SlotPose& p = out[static_cast<std::size_t>(slot)];
    if (!curve->rotation.empty()) p.rotation = s.clip->SampleRotation(curve->rotation, ct);
    p.position = s.clip->SampleVector(curve->position, ct, Vector3::zero());
    p.scale = s.clip->SampleVector(curve->scale, ct, Vector3::one());
  }
}

void Animator::Evaluate(float deltaTime) {
  if (!controller_) return;
  // Callbacks below may replace the controller; this reference keeps the one being evaluated alive
  // until the end.
  std::shared_ptr<const AnimatorController> keep = controller_;
  EnsureBound();
  const float dt = deltaTime * speed;
  std::vector<std::string> events;

  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = keep->layers[li];
    if (layer.states.empty()) continue;
    LayerRuntime& rt = layers_[li];
    // The first transition that qualifies wins, and an empty from matches whichever state is
    // current. Since current is already the target during a fade, a condition that stays true does
    // not restart it, though a transition to another state can interrupt it.
    for (const AnimatorTransition& t : layer.transitions) {
      int to = layer.FindState(t.to);
      if (to < 0 || to == rt.current) continue;
      if (!t.from.empty() && layer.FindState(t.from) != rt.current) continue;
      if (!ConditionsHold(t)) continue;
      StartFade(static_cast<int>(li), to, t.duration);
      break;
    }
    // Read after the transitions, so a state entered this frame is also advanced by this frame's
    // time.
    const AnimatorState& cur = layer.states[static_cast<std::size_t>(rt.current)];
    float before = rt.currentTime;
    rt.currentTime += dt * StateSpeed(cur);
    CollectEvents(cur, before, rt.currentTime, events);
    if (rt.fading) {
      if (rt.previous >= 0) {
        const AnimatorState& prev = layer.states[static_cast<std::size_t>(rt.previous)];
        float pb = rt.previousTime;
        rt.previousTime += dt * StateSpeed(prev);
        CollectEvents(prev, pb, rt.previousTime, events);
      }
      // The absolute value lets fades finish when speed is negative; with a speed of 0 they stand
      // still.
      rt.fadeElapsed += std::fabs(dt);
      if (rt.fadeElapsed >= rt.fadeDuration) {
        rt.fading = false;
        rt.previous = -1;
        rt.fromFrozen = false;
        rt.frozen.clear();
      }
    }
  }

  Pose& below = scratchBelow_;
  // Starts from neutral offsets, and each layer blends its own pose over the result so far.
  below.assign(slots_.size(), SlotPose{});
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& layer = keep->layers[li];
    if (layer.states.empty()) continue;
    LayerRuntime& rt = layers_[li];
    const int layerIndex = static_cast<int>(li);
    SampleState(rt, layerIndex, rt.current, rt.currentTime, below, scratchA_);
    if (rt.fading) {
      const Pose* source = &rt.frozen;
      if (!rt.fromFrozen) {
        SampleState(rt, layerIndex, rt.previous, rt.previousTime, below, scratchB_);
        source = &scratchB_;
      }
      // With 0.05 of 0.2 seconds elapsed, w is 0.25: a quarter of the new state and three quarters
      // of the old.
      float w = Mathf::Clamp01(rt.fadeElapsed / rt.fadeDuration);
      for (std::size_t s = 0; s < scratchA_.size() && s < source->size(); ++s) {
        const SlotPose& from = (*source)[s];
        SlotPose& to = scratchA_[s];
        to.rotation = Quaternion::Slerp(from.rotation, to.rotation, w);
        to.position = Vector3::LerpUnclamped(from.position, to.position, w);
        to.scale = Vector3::LerpUnclamped(from.scale, to.scale, w);
      }
    }
    // Saved before mask and weight are applied, because a fade starting from it will have them
    // applied again below.
    rt.lastOutput = scratchA_;
    // The first layer counts in full, whatever its weight says.
    const float weight = li == 0 ? 1.0f : Mathf::Clamp01(layer.weight);
    for (std::size_t s = 0; s < below.size(); ++s) {
      // Slots beyond inMask were added by later layers' masks. They belong to a layer without a
      // mask and are skipped by one that has a mask.
      if (s >= rt.inMask.size() ? !layer.mask.empty() : !rt.inMask[s]) continue;
      SlotPose& b = below[s];
      const SlotPose& a = scratchA_[s];
      b.rotation = Quaternion::Slerp(b.rotation, a.rotation, weight);
      b.position = Vector3::LerpUnclamped(b.position, a.position, weight);
      b.scale = Vector3::LerpUnclamped(b.scale, a.scale, weight);
    }
  }
  // Must come before IK, whose callbacks and solver work from the posed bones.
  WritePose(below);

  for (std::size_t li = 0; li < keep->layers.size(); ++li)
    if (keep->layers[li].ikPass) OnAnimatorIK.Invoke(static_cast<int>(li));
  // Skipped if a callback has changed the controller, since the goals were set for the old one's
  // pose.
  if (controller_ == keep) SolveIK();

  // Events go out last, so handlers see the finished pose and may change states without disturbing
  // the loops above.
  for (const std::string& e : events) OnAnimationEvent.Invoke(e);
}

void Animator::WritePose(const Pose& pose) {
  for (std::size_t i = 0; i < slots_.size() && i < pose.size(); ++i) {
    Slot& s = slots_[i];
    GameObject* obj = s.object.Get();
    if (!obj) continue;
    Transform& t = obj->transform();
    const SlotPose& p = pose[i];
    // Channels without a write flag are left alone. Position offsets are added to the rest
    // position, rotations are applied within the rest orientation, and scales multiply it per
    // axis: a rest scale of 2 with a factor of 1.5 gives 3.
    if (s.writeRotation && s.writePosition)
      t.SetLocalPositionAndRotation(s.restPosition + p.position, s.restRotation * p.rotation);
    else if (s.writeRotation)
      t.SetLocalRotation(s.restRotation * p.rotation);
    else if (s.writePosition)
      t.SetLocalPosition(s.restPosition + p.position);
    if (s.writeScale) t.SetLocalScale(Vector3::Scale(s.restScale, p.scale));
  }
}

// --- IK ----------------------------------------------------------------------------------------

void Animator::SolveIK() {
  for (std::size_t g = 0; g < kChains.size(); ++g) {
    const IKGoalState& goal = ik_[g];
    if (goal.positionWeight <= 0.0f && goal.rotationWeight <= 0.0f) continue;
    Transform* root = GetBoneTransform(kChains[g].root);
    Transform* mid = GetBoneTransform(kChains[g].mid);
    Transform* end = GetBoneTransform(kChains[g].end);
    // Only the end bone is essential: if root or mid is missing, the rotation goal can still be
    // applied.
    if (!end) continue;
    if (goal.positionWeight > 0.0f && root && mid) {
      // A partial weight moves the target, not the solved result: 0.5 aims halfway between the
      // animated position and the goal.
      Vector3 target = Vector3::Lerp(end->position(), goal.position, goal.positionWeight);
      std::optional<Vector3> hint;
      if (goal.hintWeight > 0.0f) hint = goal.hintPosition;
      SolveTwoBoneIK(*root, *mid, *end, target, hint, goal.hintWeight);
    }
    // Comes after the position solve so that the end bone's rotation is settled last.
    if (goal.rotationWeight > 0.0f)
      end->SetRotation(Quaternion::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
  }
}

// Goals and weights persist between frames, as SolveIK does not reset them.
void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 position) { ik_[GoalIndex(goal)].position = position; }
void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
  ik_[GoalIndex(goal)].rotation = rotation.normalized();
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  ik_[GoalIndex(goal)].positionWeight = Mathf::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  ik_[GoalIndex(goal)].rotationWeight = Mathf::Clamp01(weight);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].position; }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotation; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].positionWeight; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotationWeight; }
void Animator::SetIKHintPosition(AvatarIKHint hint, Vector3 position) {
  // Hints share the goals' array, so each hint's enum value must equal that of the goal for the
  // same limb.
  ik_[static_cast<std::size_t>(hint)].hintPosition = position;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint hint, float weight) {
  ik_[static_cast<std::size_t>(hint)].hintWeight = Mathf::Clamp01(weight);
}

// --- frame loop --------------------------------------------------------------------------------

void Animator::Awake() {
  // A controller already set from code takes precedence over the path.
  if (controllerPath.empty() || controller_) return;
  Assets* assets = scene().GetSystem<Assets>();
  std::optional<std::filesystem::path> file = assets ? assets->Resolve(controllerPath) : std::nullopt;
  // Reached when the scene has no Assets system as well as when the path does not resolve. The
  // animator then stays without a controller.
  if (!file) {
    Log::Error("[Animator] " + gameObject().name() + ": cannot find controller \"" + controllerPath + "\"");
    return;
  }
  AnimationLoadResult<AnimatorController> loaded = AnimationLoader::LoadController(*file);
  if (!loaded) {
    Log::Error("[Animator] " + gameObject().name() + ": " + loaded.error);
    return;
  }
  SetController(loaded.value);
}

void Animator::OnEnable() { scene().EnsureSystem<AnimationSystem>().Add(*this); }
void Animator::OnDisable() {
  // Only looks the system up, whereas OnEnable creates it when needed; without a system there is
  // nothing to remove.
  if (auto* system = scene().GetSystem<AnimationSystem>()) system->Remove(*this);
}

}  // namespace engine
