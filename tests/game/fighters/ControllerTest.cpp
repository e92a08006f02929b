// The fighters' controllers: command shaping, turning, arm swing, the player's drag and the
// opponents' push-and-rest cycle.
#include <cmath>
#include <set>
#include <tuple>

#include "FighterTestScene.h"
#include "engine/anim/Animator.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "game/fighters/EnemyAIController.h"
#include "game/fighters/PlayerController.h"
#include "utilities/InputController.h"
#include "utilities/Timer.h"

namespace FighterTest {

using Game::EnemyAIController;
using Game::ParticipantController;
using Game::PlayerController;

namespace {

// Opens the commands the subclasses use, so the shared shaping and turning can be driven directly.
struct CommandedController : ParticipantController {
  using ParticipantController::PointerDown;
  using ParticipantController::PointerUp;
};

// Compares by the length of the difference, so the tolerance covers the three components together
// rather than one at a time.
bool Near(Vector3 a, Vector3 b, float eps = 1e-4f) { return (a - b).magnitude() < eps; }

}  // namespace

class ControllerTest : public FighterTestScene {
 protected:
  // Attaches a controller and links it to its fighter but leaves Initialize to the caller, so a
  // test can set the tuning fields first.
  template <class C>
  C& AddController(Fighter& f) {
    auto& c = f.character->gameObject().AddComponent<C>();
    c._character = f.character;
    return c;
  }
  // Turning is read from the target of the hips' joint, not from the body's actual rotation, so no
  // physics steps are needed to see it.
  Quaternion RootTarget(Fighter& f) { return f.hips->gameObject().GetComponent<ConfigurableJoint>()->targetRotation(); }
  static const char* Facing(Quaternion q) {
    // The two facings are a quarter turn about X in either direction. Any other target reads
    // "unchanged"; nothing is compared with an earlier rotation.
    if (Quaternion::Angle(q, Quaternion::Euler(90, 0, 0)) < 0.01f) return "+X";
    if (Quaternion::Angle(q, Quaternion::Euler(-90, 0, 0)) < 0.01f) return "-X";
    return "unchanged";
  }
};

// The cases fit sign(s) * log10(1 + |s| * b) * amp, with the logarithm cut to 1 before amplifying
// when clamping is on. For s = 99 and b = 1 the logarithm is 2; unclamped with amp 1 that stays 2,
// while clamped with amp 3 it gives 1 * 3 = 3.
TEST_F(ControllerTest, ShapingTakesTheLogarithmOfEachComponentAndKeepsItsSign) {
  struct Case {
    float s, b, amp;
    bool clamp;
    float expected;
  } cases[] = {
      {1, 1, 1, false, std::log10(2.0f)},       // about 0.301
      {-1, 1, 1, false, -std::log10(2.0f)},
      {99, 1, 1, false, 2.0f},
      {99, 1, 3, true, 3.0f},                   // clamped to 1 before amplifying
      {-0.5f, 2, 1, false, -std::log10(2.0f)},  // b scales the size inside the logarithm
      {0, 5, 5, true, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ParticipantController::PostProcessInputValueScalar(c.s, c.b, c.amp, c.clamp), c.expected, 1e-5f) << c.s;
  // The vector form shapes each component on its own: -9 becomes -log10(10) = -1, and zero stays
  // zero.
  Vector3 shaped = ParticipantController::PostProcessInputValue({1, -9, 0}, 1, 1, false);
  EXPECT_TRUE(Near(shaped, {std::log10(2.0f), -1, 0}));
}

// The cases place the turning threshold between 0.09 and 0.5 of horizontal command. The vertical
// part has no say: {0.05, 1} is a strong command and still does not turn the fighter.
TEST_F(ControllerTest, ACommandMovesInThePlaneAndTurnsOnlyWhenItsHorizontalPartIsLargeEnough) {
  struct Case {
    Vector3 command;
    const char* facing;
  } cases[] = {
      {{0.5f, 0, 0}, "+X"},  {{-0.5f, 0.2f, 0}, "-X"}, {{0.05f, 1, 0}, "unchanged"},
      {{0, 1, 0}, "unchanged"}, {{-0.09f, 0, 0}, "unchanged"},
  };
  for (const Case& c : cases) {
    // Each case gets a new fighter, since a turn stays in the joint's target: after the "-X" case
    // a reused fighter would still read "-X" where "unchanged" is expected.
    Fighter f = MakeFighter("Commanded", {});
    auto& controller = AddController<CommandedController>(f);
    controller.Initialize(1, 1, preset_, "Commanded");
    // The added depth of 5 is far larger than the rest of the command, so any leak into the body
    // would show in the z velocity after the step.
    controller.PointerDown(c.command + Vector3(0, 0, 5));
    EXPECT_STREQ(Facing(RootTarget(f)), c.facing) << c.command.x << " " << c.command.y;
    EXPECT_TRUE(f.character->IsMoving());
    Step();
    EXPECT_NEAR(f.spine->velocity().z, 0.0f, 1e-5f) << "depth never reaches the body";
    controller.PointerUp();
    EXPECT_FALSE(f.character->IsMoving());
    scene_.DestroyImmediate(f.character->gameObject());
  }
}

TEST_F(ControllerTest, ThePlayersDragFromThePressPointIsShapedIntoTheCommand) {
  scene_.EnsureSystem<Screen>().Set(1000, 2000, 400.0f);
  Game::InputController input(scene_);
  // Feeds one frame of pointer events and then advances the input controller, in that order, so
  // the controller sees the events of the same sample.
  auto sample = [&](std::vector<PointerEvent> events) {
    scene_.EnsureSystem<Input>().ApplyFrame(events);
    input.ManualFixedUpdate();
  };
  Fighter f = MakeFighter("You", {});
  auto& player = AddController<PlayerController>(f);
  // The tuning is set before Initialize and uses a different number for each role (10, 2 and 3),
  // so swapping the base and the amplifier would change the result.
  player._enabledPostProcessInputValue = true;
  player._inputValueMultiplier = {10, 10, 10};
  player._inputPowerLogBase = 2;
  player._inputPowerLogAmplify = 3;
  player.Initialize(1, 1, preset_, "You");

  sample({});
  sample({{PointerEvent::Kind::Down, {500, 1000}, 0}});
  sample({{PointerEvent::Kind::Move, {300, 1200}, 0}});
  player.Playing(input);
  Vector3 drag = input.DiffPressedInputPositionNormalizedScreen();
  // Guards the comparison below: with a zero drag both sides would be zero and the shaping would
  // go untested.
  ASSERT_LT(drag.x, 0.0f);
  // The multiplier is applied before the shaping, and the result is not clamped. A drag of -0.2
  // would become -2, then -log10(1 + 2 * 2) * 3, about -2.1.
  Vector3 expected = ParticipantController::PostProcessInputValue(Vector3::Scale(drag, {10, 10, 10}), 2, 3, false);
  EXPECT_TRUE(Near(player.InputAxis(), expected));
  EXPECT_STREQ(Facing(RootTarget(f)), "-X");
  EXPECT_TRUE(f.character->IsMoving());

  sample({{PointerEvent::Kind::Up, {300, 1200}, 0}});
  sample({});  // the lift shows one step later
  player.Playing(input);
  EXPECT_FALSE(f.character->IsMoving());
}

// Reach is a band on both sides: 0.5 away counts, 1.5 away does not, and an opponent at exactly
// the same X does not count either.
TEST_F(ControllerTest, ArmsSwingWithTheCommandAndKnowWhetherAnOpponentIsWithinReach) {
  struct Case {
    float opponentX;
    bool inRange;
  } cases[] = {{0.5f, true}, {-0.5f, true}, {1.5f, false}, {-1.5f, false}, {0.0f, false}};
  for (const Case& c : cases) {
    Fighter me = MakeFighter("Me", {});
    Fighter other = MakeFighter("Other", {c.opponentX, 0, 0});
    auto& controller = AddController<CommandedController>(me);
    auto& opponent = AddController<CommandedController>(other);
    controller._enabledAutoShakeArm = true;
    controller.Initialize(1, 1, preset_, "Me");
    opponent.Initialize(1, 1, preset_, "Other");
    // The opponent is known through its controller, which is why the second fighter needs one
    // although it is never given a command.
    controller.SetOtherParticipantController(&opponent);
    controller.PointerDown({-0.5f, 0.7f, 0.2f});
    // The arm targets are refreshed here, so the command has to be given first.
    controller.ManualFixedUpdate();
    for (const auto& info : controller.MoveIKTargetInfos()) {
      EXPECT_EQ(info.IsEnemyInRange, c.inRange) << "opponent at " << c.opponentX;
      // For the command {-0.5, 0.7, 0.2} the swing takes the size of x, drops y and keeps z.
      EXPECT_TRUE(Near(info.Axis, {0.5f, 0, 0.2f})) << "a leftward command swings without lifting";
    }
    controller.PointerDown({0.5f, 0.7f, 0});
    controller.ManualFixedUpdate();
    // A rightward command keeps its vertical part, so here the arm does lift.
    EXPECT_TRUE(Near(controller.MoveIKTargetInfos()[1].Axis, {0.5f, 0.7f, 0}));
    scene_.DestroyImmediate(me.character->gameObject());
    scene_.DestroyImmediate(other.character->gameObject());
  }
}

class EnemyAITest : public ControllerTest {
 protected:
  // Runs the level's per-step calls and records each step's command while pushing.
  std::set<std::tuple<float, float, float>> CommandsOver(EnemyAIController& ai, int steps) {
    // Tuples give the set an ordering and compare floats exactly. That works because the picked
    // commands are expected to match the list entries unaltered.
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < steps; ++i) {
      ai.AutoPlay();
      // The command is sampled after AutoPlay and before the physics step. Resting steps are
      // skipped, so a command left over from a push is not counted.
      if (ai.ControlCharacter()->IsMoving()) seen.insert({ai.CurrentCommand().x, ai.CurrentCommand().y, ai.CurrentCommand().z});
      Step();
    }
    return seen;
  }
  using Seen = std::set<std::tuple<float, float, float>>;
};

// An entry fits when the sign of its x points at the opponent. If none fits, or there is no
// opponent, the whole list is open.
TEST_F(EnemyAITest, TheCommandIsPickedTowardsTheFirstOpponent) {
  const std::vector<Vector3> mixed{{1, 0, 0}, {1, 1, 0}, {-1, 0.5f, 0}};
  const std::vector<Vector3> leftOnly{{-1, 0, 0}, {-1, 1, 0}};
  struct Case {
    std::vector<Vector3> list;
    bool hasOpponent;
    float opponentX;
    Seen expected;
  } cases[] = {
      {mixed, true, 3.0f, {{1, 0, 0}, {1, 1, 0}}},
      {mixed, true, -3.0f, {{-1, 0.5f, 0}}},
      {mixed, true, 0.0f, {{1, 0, 0}, {1, 1, 0}}},           // the same X counts as to the right
      {leftOnly, true, 3.0f, {{-1, 0, 0}, {-1, 1, 0}}},      // nothing fits: the whole list
      {mixed, false, 0.0f, {{1, 0, 0}, {1, 1, 0}, {-1, 0.5f, 0}}},
  };
  for (const Case& c : cases) {
    Fighter me = MakeFighter("Enemy", {});
    Fighter other = MakeFighter("You", {c.opponentX, 0, 0});
    auto& ai = AddController<EnemyAIController>(me);
    auto& player = AddController<PlayerController>(other);
    ai._inputAxisList = c.list;
    // Equal minimum and maximum leave one possible duration. At 0.02 s per step, two steps of push
    // and about three of rest make a cycle of some five steps, so 200 steps hold dozens of picks.
    ai._minKeepIntervalDuration = ai._maxKeepIntervalDuration = 0.04f;  // push
    ai._minKeepInputDuration = ai._maxKeepInputDuration = 0.04f;        // rest
    ai.Initialize(1, 1, preset_, "Enemy");
    player.Initialize(1, 1, preset_, "You");
    if (c.hasOpponent) ai.SetOtherParticipantController(&player);
    ai.StartPlay();
    // The fighter drifts while it pushes; put it back every step so the opponent stays where it is.
    Seen seen;
    for (int i = 0; i < 200; ++i) {
      auto commands = CommandsOver(ai, 1);
      seen.insert(commands.begin(), commands.end());
      me.character->JumpPositionAndStop({});
    }
    // Equality checks both directions: each fitting command has turned up, and no other has.
    EXPECT_EQ(seen, c.expected) << "opponent at " << c.opponentX;
    scene_.DestroyImmediate(me.character->gameObject());
    scene_.DestroyImmediate(other.character->gameObject());
  }
}

TEST_F(EnemyAITest, PushesAndRestsAlternateWithTheCrosswiseDurations) {
  Fighter me = MakeFighter("Enemy", {});
  auto& ai = AddController<EnemyAIController>(me);
  // A single entry keeps the choice of command out of this test, leaving just the timing.
  ai._inputAxisList = {{1, 0, 0}};
  ai._minInitialKeepIntervalDuration = ai._maxInitialKeepIntervalDuration = 0.5f;
  ai._minKeepIntervalDuration = ai._maxKeepIntervalDuration = 0.3f;  // the push
  ai._minKeepInputDuration = ai._maxKeepInputDuration = 1.0f;        // the rest
  ai.Initialize(1, 1, preset_, "Enemy");
  ai.AutoPlay();
  EXPECT_FALSE(me.character->IsMoving()) << "nothing before StartPlay";
  // The mark is set by hand so that the first recorded run, which must be a rest, proves that
  // starting the cycle clears it.
  me.character->SetIsMoving(true);
  ai.StartPlay();

  // Run lengths of the moving mark, one sample per physics step.
  std::vector<std::pair<bool, int>> runs;
  // The four checked runs take at most 27 + 16 + 52 + 16 = 111 steps, so 150 are enough for the
  // last push to end before the loop does and not be cut short.
  for (int i = 0; i < 150; ++i) {
    ai.AutoPlay();
    bool moving = me.character->IsMoving();
    if (runs.empty() || runs.back().first != moving) runs.push_back({moving, 0});
    ++runs.back().second;
    Step();
  }
  // A rest reads one step long: the step that ends it starts the push, which pushes from the next
  // step on. The float physics clock may round a run up by one more step.
  auto expectRun = [&runs](std::size_t i, bool moving, int steps, int extra) {
    ASSERT_LT(i, runs.size());
    EXPECT_EQ(runs[i].first, moving) << "run " << i;
    EXPECT_GE(runs[i].second, steps + extra) << "run " << i;
    EXPECT_LE(runs[i].second, steps + extra + 1) << "run " << i;
  };
  expectRun(0, false, 25, 1);  // the initial rest, 0.5 s
  expectRun(1, true, 15, 0);   // the push, 0.3 s (the "keep interval" pair)
  expectRun(2, false, 50, 1);  // the rest, 1 s (the "keep input" pair)
  expectRun(3, true, 15, 0);
}

TEST_F(EnemyAITest, PausingStopsTheCycleAndSlowsTheAnimationAndStartingAgainBeginsWithARest) {
  Fighter me = MakeFighter("Enemy", {});
  // The animator is added and linked by hand because the pause is observed through its speed.
  auto& animator = me.ragdoll->gameObject().AddComponent<Animator>();
  me.ragdoll->_animator = &animator;
  auto& ai = AddController<EnemyAIController>(me);
  ai._inputAxisList = {{1, 0, 0}};
  ai._minInitialKeepIntervalDuration = ai._maxInitialKeepIntervalDuration = 0.2f;
  ai._minKeepIntervalDuration = ai._maxKeepIntervalDuration = 1.0f;
  ai.Initialize(1, 1, preset_, "Enemy");
  // Pausing is tried before the first StartPlay too, so it must work with no cycle under way.
  ai.PausePlay();
  EXPECT_FLOAT_EQ(animator.speed, 0.1f);
  ai.StartPlay();
  EXPECT_FLOAT_EQ(animator.speed, 1.0f);
  // Fifteen steps are 0.3 s, which is past the 0.2 s rest and well inside the 1 s push.
  for (int i = 0; i < 15; ++i) {
    ai.AutoPlay();
    Step();
  }
  ASSERT_TRUE(me.character->IsMoving()) << "pushing after the 0.2 s initial rest";

  ai.PausePlay();
  // Cleared by hand, so a true mark after the loop could only come from the paused opponent
  // pushing.
  me.character->SetIsMoving(false);
  for (int i = 0; i < 5; ++i) {
    ai.AutoPlay();
    Step();
  }
  EXPECT_FALSE(me.character->IsMoving()) << "a paused opponent does not push";

  ai.StartPlay();
  // The opposite preparation: the mark is set, and one AutoPlay call must clear it, which a
  // resumed push would not do.
  me.character->SetIsMoving(true);
  ai.AutoPlay();
  EXPECT_FALSE(me.character->IsMoving()) << "the new cycle rests first, whatever phase was under way";
}

TEST_F(EnemyAITest, WithoutAutoMoveAnOpponentNeverPushesByItself) {
  Fighter me = MakeFighter("Enemy", {});
  auto& ai = AddController<EnemyAIController>(me);
  ai._inputAxisList = {{1, 0, 0}};
  ai._enabledAutoMove = false;
  ai.Initialize(1, 1, preset_, "Enemy");
  ai.StartPlay();
  for (int i = 0; i < 50; ++i) {
    ai.AutoPlay();
    Step();
  }
  EXPECT_FALSE(me.character->IsMoving());
  // With auto move off, StartPlay does not even create the timer, so callers must expect null
  // here.
  EXPECT_EQ(ai.KeepInputTimer(), nullptr);
  EXPECT_NEAR(me.spine->velocity().magnitude(), 0.0f, 1e-4f);
}

TEST_F(EnemyAITest, AnEmptyCommandListPushesNowhere) {
  Fighter me = MakeFighter("Enemy", {});
  scene_.DestroyImmediate(me.hand->gameObject());
  auto& ai = AddController<EnemyAIController>(me);
  // The command list is left as it comes. Picking from an empty list must yield a zero command
  // instead of reading an entry that is not there.
  ai.Initialize(1, 1, preset_, "Enemy");
  ai.StartPlay();
  for (int i = 0; i < 30; ++i) {
    ai.AutoPlay();
    Step();
  }
  EXPECT_TRUE(Near(ai.CurrentCommand(), Vector3::zero()));
  EXPECT_NEAR(me.spine->velocity().magnitude(), 0.0f, 1e-4f);
}

}  // namespace FighterTest
