/*
 * Drives a state machine over a small enum and checks when a requested switch happens and which
 * callbacks run on the way. A request is either immediate or stays pending until Step; Update and
 * FixedUpdate serve the current state without switching. Trace turns the callbacks into text, so
 * order and content can be compared in one go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "utilities/StateMachine.h"

namespace {

// The zero value has a double role: it is a state, and as WillNextState it also means that nothing
// is pending.
enum class Phase { None = 0, A = 1, B = 2, C = 3, Count = 4 };

// Uses the numeric value as an index into the letters, so it fits None to C.
std::string Name(Phase p) { return std::string(1, "NABC"[static_cast<int>(p)]); }

// Records every callback of the machine as text, in the order they run.
struct Trace {
  Utilities::StateMachine<Phase> sm{Phase::None};
  std::vector<std::string> log;
  // The handlers capture this, so a Trace has to stay where it was built; a copy would still log
  // into the original.
  Trace() {
    sm.OnBeforeChangeState += [this](Phase c, Phase n) { log.push_back("before " + Name(c) + ">" + Name(n)); };
    sm.OnSwitchedState += [this](Phase p, Phase n) { log.push_back("switched " + Name(p) + ">" + Name(n)); };
    sm.OnAfterChangeState += [this] { log.push_back("after"); };
    for (Phase p : {Phase::None, Phase::A, Phase::B, Phase::C}) {
      auto* s = sm.GetState(p);
      s->OnEnter += [this, p] { log.push_back("enter " + Name(p)); };
      s->OnLeave += [this, p] { log.push_back("leave " + Name(p)); };
    }
  }
};

TEST(StateMachine, SwitchRunsCallbacksInOrderAndInitialStateIsNotEntered) {
  Trace t;
  EXPECT_TRUE(t.log.empty());
  EXPECT_EQ(t.sm.CurrentState(), Phase::None);
  t.sm.ChangeState(Phase::A, false);
  // The request is only noted so far; CurrentState changes in Step.
  EXPECT_EQ(t.sm.WillNextState(), Phase::A);
  t.sm.Step();
  // The old state is left before the switch is announced, and the new one is entered after it.
  std::vector<std::string> expected{"before N>A", "leave N", "switched N>A", "enter A", "after"};
  EXPECT_EQ(t.log, expected);
  EXPECT_EQ(t.sm.CurrentState(), Phase::A);
  EXPECT_EQ(t.sm.WillNextState(), Phase::None);
  EXPECT_TRUE(t.sm.EqualsCurrentState(Phase::A));
}

TEST(StateMachine, OnlyStepOrImmediateRequestsSwitch) {
  struct Case {
    const char* what;
    std::vector<std::pair<Phase, bool>> requests;
    bool callUpdates;
    bool step;
    Phase expected;
    std::vector<std::string> entered;
  };
  // The two zero-value rows differ in the last request alone. Deferred, None looks like an empty
  // request and Step leaves the machine in A; immediate, it is carried out and None is entered.
  const std::vector<Case> cases{
      {"deferred request waits for Step", {{Phase::A, false}}, true, false, Phase::None, {}},
      {"Update and FixedUpdate never switch", {{Phase::B, false}}, true, true, Phase::B, {"enter B"}},
      {"two deferred requests: only the last", {{Phase::A, false}, {Phase::C, false}}, false, true, Phase::C, {"enter C"}},
      {"deferred zero value is never performed", {{Phase::A, true}, {Phase::None, false}}, false, true, Phase::A, {"enter A"}},
      {"immediate zero value is performed", {{Phase::A, true}, {Phase::None, true}}, false, false, Phase::None,
       {"enter A", "enter N"}},
  };
  for (const Case& c : cases) {
    Trace t;
    for (auto [p, now] : c.requests) t.sm.ChangeState(p, now);
    if (c.callUpdates) {
      t.sm.Update();
      t.sm.FixedUpdate();
      // Holds because the rows that call the updates contain deferred requests only.
      EXPECT_EQ(t.sm.CurrentState(), Phase::None) << c.what;
    }
    if (c.step) t.sm.Step();
    EXPECT_EQ(t.sm.CurrentState(), c.expected) << c.what;
    std::vector<std::string> entered;
    // Keeps the lines that begin with "enter" and drops the other callbacks.
    for (auto& l : t.log)
      if (l.rfind("enter", 0) == 0) entered.push_back(l);
    EXPECT_EQ(entered, c.entered) << c.what;
  }
}

TEST(StateMachine, RequestFromACallbackWaitsForTheNextStep) {
  // The hooks lie before the switch, inside it and after it. A request made at any of these points
  // must neither replace the running switch to A nor be wiped when that switch finishes.
  for (int hook = 0; hook < 3; ++hook) {
    Trace t;
    auto request = [&t] { t.sm.ChangeState(Phase::C, false); };
    if (hook == 0) t.sm.OnBeforeChangeState += [request](Phase, Phase) { request(); };
    if (hook == 1) t.sm.GetState(Phase::A)->OnEnter += request;
    if (hook == 2) t.sm.OnAfterChangeState += request;
    t.sm.ChangeState(Phase::A, false);
    t.sm.Step();
    EXPECT_EQ(t.sm.CurrentState(), Phase::A) << "hook " << hook;
    EXPECT_EQ(t.sm.WillNextState(), Phase::C) << "hook " << hook;
    // Hooks 0 and 2 fire again in this step and ask for C once more, which does not change the
    // outcome.
    t.sm.Step();
    EXPECT_EQ(t.sm.CurrentState(), Phase::C) << "hook " << hook;
  }
}

TEST(StateMachine, PerStateUpdatesReachOnlyTheCurrentState) {
  // The initial state is current at once, so its update handlers run without a prior ChangeState.
  Utilities::StateMachine<Phase> sm(Phase::A);
  int a = 0, b = 0, fixedA = 0;
  sm.GetState(Phase::A)->OnUpdate += [&] { ++a; };
  sm.GetState(Phase::A)->OnFixedUpdate += [&] { ++fixedA; };
  sm.GetState(Phase::B)->OnUpdate += [&] { ++b; };
  sm.Update();
  sm.FixedUpdate();
  sm.ChangeState(Phase::B, true);
  sm.Update();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(fixedA, 1);
  EXPECT_EQ(b, 1);
}

TEST(StateMachine, UnknownValuesAreRefusedWithAnError) {
  Utilities::StateMachine<Phase> sm(Phase::None);
  std::vector<std::string> errors;
  auto token = engine::Log::OnMessage().Subscribe([&](engine::LogLevel level, const std::string& m) {
    if (level == engine::LogLevel::Error) errors.push_back(m);
  });
  EXPECT_EQ(sm.GetState(static_cast<Phase>(9)), nullptr);
  EXPECT_EQ(sm.CreateState(Phase::B), nullptr);  // every value exists from the start
  // Unlike B, the value 9 has no state yet, so it can be added, and GetState finds it from then
  // on.
  EXPECT_NE(sm.CreateState(static_cast<Phase>(9)), nullptr);
  EXPECT_NE(sm.GetState(static_cast<Phase>(9)), nullptr);
  // The handler refers to a local vector. Unsubscribing before the assertion below keeps it from
  // outliving that vector if the assertion ends the test early.
  engine::Log::OnMessage().Unsubscribe(token);
  // One error for the failed lookup of 9 and one for creating B twice.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "invalid state");
}

}  // namespace
