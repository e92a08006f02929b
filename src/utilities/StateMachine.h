#pragma once
#include <map>
#include <type_traits>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace Utilities {

// How many values a state enumeration has (0 .. Count-1). Enumerations with a trailing `Count`
// value work as they are; others specialise this next to their declaration.
template <class T>
struct StateEnumRange {
  static constexpr int Count = static_cast<int>(T::Count);
};

// A state machine over an enumeration whose zero value means "no change pending". Changes are
// requested with ChangeState and performed by the owner's next Step (or at once when asked).
template <class T>
class StateMachine {
  static_assert(std::is_enum_v<T>, "StateMachine runs over an enumeration");

 public:
  class IState {
   public:
    virtual ~IState() = default;
    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void FixedUpdate() = 0;
  };

  // One record per enumeration value; owners attach their handlers to its events.
  class State : public IState {
   public:
    explicit State(T state) : _state(state) {}
    T StateValue() const { return _state; }

    engine::Event<> OnEnter;
    engine::Event<> OnLeave;
    engine::Event<> OnUpdate;
    engine::Event<> OnFixedUpdate;

    void Enter() override { OnEnter.Invoke(); }
    void Leave() { OnLeave.Invoke(); }
    void Update() override { OnUpdate.Invoke(); }
    void FixedUpdate() override { OnFixedUpdate.Invoke(); }

   private:
    T _state;
  };

  // (current, next), raised first when a switch happens.
  engine::Event<T, T> OnBeforeChangeState;
  // Raised last when a switch happens.
  engine::Event<> OnAfterChangeState;
  // (previous, new), raised once the current state is replaced and before the new one is entered.
  engine::Event<T, T> OnSwitchedState;

  // The initial state is current without being entered.
  explicit StateMachine(T initialState) {
    for (int v = 0; v < StateEnumRange<T>::Count; ++v) CreateState(static_cast<T>(v));
    _currentState = initialState;
  }
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  T CurrentState() const { return _currentState; }
  T WillNextState() const { return _willNextState; }

  // Adds a record for a value not yet present; every value already has one after construction.
  State* CreateState(T state) {
    auto [it, added] = _states.try_emplace(state, state);
    if (!added) {
      engine::Log::Error("[StateMachine.CreateState] state exists");
      return nullptr;
    }
    return &it->second;
  }

  State* GetState(T state) {
    auto it = _states.find(state);
    if (it == _states.end()) {
      engine::Log::Error("invalid state");
      return nullptr;
    }
    return &it->second;
  }

  void ChangeState(T state, bool isImmediately = false) {
    _willNextState = state;
    if (isImmediately) SwitchState();
  }

  void Step() {
    if (_willNextState != T{}) SwitchState();
  }

  void Update() {
    if (State* s = Find(_currentState)) s->Update();
  }
  void FixedUpdate() {
    if (State* s = Find(_currentState)) s->FixedUpdate();
  }

  bool EqualsCurrentState(T state) const { return _currentState == state; }

 private:
  State* Find(T state) {
    auto it = _states.find(state);
    return it == _states.end() ? nullptr : &it->second;
  }

  // Any change requested by the callbacks below stays pending for the next Step, so the pending
  // request is taken (and cleared) before the first of them runs.
  void SwitchState() {
    T next = _willNextState;
    _willNextState = T{};
    OnBeforeChangeState.Invoke(_currentState, next);
    if (State* s = Find(_currentState)) s->Leave();
    T previous = _currentState;
    _currentState = next;
    OnSwitchedState.Invoke(previous, _currentState);
    if (State* s = Find(_currentState)) s->Enter();
    OnAfterChangeState.Invoke();
  }

  std::map<T, State> _states;
  T _currentState{};
  T _willNextState{};
};

}  // namespace Utilities
