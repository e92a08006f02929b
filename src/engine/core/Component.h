#pragma once
#include <array>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
class Time;
class Collider;
struct Collision;

// Base of every scene component. The scene calls the hooks in this order: Awake when the
// component is created (or when its object first becomes active), OnEnable, Start before its
// first physics step or frame, then FixedUpdate per physics step, Update per frame and
// LateUpdate late in the frame, OnDisable and OnDestroy at the end. Physics callbacks arrive
// after each physics step.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Scene& scene() const;
  const Time& time() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  // True from the moment a destroy is requested.
  bool isDestroying() const { return destroying_ || destroyRequested_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Where a walk over the scene meets this component: its object's rank in the scene's object
  // list, then its place among the object's components. Lists of components kept elsewhere sort
  // by it to visit them in the scene's order.
  std::pair<std::size_t, std::size_t> sceneRank() const;

  // Components with a lower order run first in every phase; equal orders run in creation order.
  virtual int ExecutionOrder() const { return 0; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnJointBreak(float /*breakForce*/) {}

 protected:
  // While idle, the scene's Update walk leaves the component out. A class whose Update has nothing
  // to do in some state sets it, and clears it as soon as there is work again: the walk then calls
  // Update in its usual place, in this very frame when the walk has not passed that place yet.
  void SetUpdateIdle(bool idle);

 public:
  // True when the component's class overrides OnTriggerEnter or OnTriggerExit; the physics
  // world tests trigger pairs only when one of the two sides has such a component.
  bool receivesTriggerEvents() const { return receivesTriggerEvents_; }

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* owner_ = nullptr;
  std::uint64_t sequence_ = 0;
  int bucket_ = 0;
  // Per frame phase (FixedUpdate, Update, LateUpdate): whether the class has the hook, so the
  // scene's walk of that phase visits the component.
  std::array<bool, 3> runsInPhase_{true, true, true};
  bool updateIdle_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableRaised_ = false;
  bool destroying_ = false;
  bool destroyRequested_ = false;
  bool receivesTriggerEvents_ = false;
};

// Whether T (or a base of it below Component) overrides a trigger handler: the handler's member
// pointer then names that class instead of Component. Overrides must stay public for this to
// compile (AddComponent takes their address).
template <class T>
inline constexpr bool kOverridesTriggerHandlers =
    !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
    !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;

// Which of the per-frame hooks (FixedUpdate, Update, LateUpdate) T or a base of it below Component
// overrides. A hook whose member pointer cannot be taken here (declared private or protected)
// counts as overridden.
template <class T>
inline constexpr std::array<bool, 3> kOverriddenFrameHooks = {
    !requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; },
    !requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; },
    !requires { requires std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>; },
};

}  // namespace engine

// The component's lookup templates are defined with GameObject; including it here means every
// user of Component.h can call them.
#include "engine/core/GameObject.h"
