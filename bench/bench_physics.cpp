// One 0.02 s physics step of the four-fighter duel (seed 1, a moment at least twenty seconds in,
// when blocks have begun to break off and fly between the fighters), through our physics module
// and through plain Bullet holding the same bodies, shapes, joints and trigger-world objects,
// timed in turns inside one benchmark.
//
// The moment is chosen by rule, once per run: the first physics step from twenty seconds on after
// which the next window of steps breaks no block, neither with the duel playing on nor with the
// world stepped alone. A block breaking inside the window is work the copy, which runs no game
// code, never does; at a quiet moment both sides step the same scene. moment_s says which moment
// it was, window_parts_broken that the window stayed quiet (0; the stage variant may break some,
// and says how many). (A quiet second before the window as well puts the moment after the
// fighters' deaths, 34 s in, where the played duel absorbs two thirds of the debris within the
// window.)
//
// Each repetition (one benchmark iteration) plays the duel up to the moment, makes two plain-Bullet
// copies of the engine's two Bullet worlds there, and then times three windows of steps from that
// same moment one after the other: copy A, the engine, copy B. The ratio of the repetition
// (engine_over_plain) is the engine's window over the mean of the two copies' windows, so a
// machine that slows down or speeds up within the repetition (about a tenth of a second) slows
// both sides alike; plain_a_over_b shows how far the load moved between the two copies. Google
// Benchmark's median of engine_over_plain over the repetitions is the figure to read. (Timing the
// two sides step by step in turns would let each side's step empty the other's caches: the copy
// would then pay for the engine's working set, which flatters the engine. Windows keep each
// side's steps back to back, as the two separate benchmarks of before did, only close in time.)
// Times are the thread's CPU time of the steps alone; the benchmark's time is the engine's step.
//
// With played 1 the duel plays on between the engine's timed steps (the game's logic untimed);
// with played 0 the world is stepped on its own, step after step, as the copies are: its joints
// hold their last targets and no game code runs between steps (the step's own callbacks still
// do), so both keep their caches alike and the ratio is the module's own cost. The copies
// (PlainBulletCopy.h) take the engine's worlds object by object and step them the way the module
// steps; copies A and B hold their joints' last targets and get no game forces, so read the
// counters at the end of the window (bodies, awake bodies, broadphase pairs of both worlds,
// joints: end_* for the engine, plain_end_* for copy B) to see that the two scenes stayed alike.
// allocations_per_step counts the heap allocations made inside the engine's timed steps,
// plain_allocations_per_step inside the copies'.
//
// Copies A and B are made at the moment, so their bodies, shapes and broadphase trees sit in
// fresh, compact memory in the order Bullet walks them, while the engine's have come and gone
// over twenty seconds of fight: that alone makes plain Bullet faster (compare plain_step_ms with
// plain_in_play_step_ms below), so engine_over_plain is not like for like.
//
// copy_in_play 1 adds a third copy, C, that follows the played fight from its first step: each of
// its steps is one of the engine's steps over again, from where the engine's step started (every
// body's pose, velocities, sleep and mass as Bullet held them once the module had synced the
// game's changes) and with the game's input to it (joint targets, forces and kinematic poses of
// every sub-step; bodies, static solids, trigger-world objects and joints that came or went;
// shapes that grew; layers, ragdolls and listeners that changed), read through Bullet's pre-tick
// callback (EngineStepRecord.h). Its objects come and go with the engine's, in the same process
// beside the same game, so its memory and trees have the engine's history. It steps one step
// behind the engine, so that on both sides the other's step and the game's work run between two
// steps. follow_error_*_mm says how far, over the window's awake bodies, copy C's step put a body
// from where the engine's step put it, and plain_in_play_end_* are its counters: the two step the
// same scene. engine_over_plain_in_play, the engine's window over copy C's, is the like-for-like
// figure: the same bodies, shapes, joints, input and history, at the same moment, in play. The
// engine's steps keep the recorder's time (record_ms_per_step), and its caches are colder by copy
// C's steps, both against the engine; read the engine's own figures from copy_in_play 0.
// plain_in_play_step_ms over plain_step_ms is what the fight's history and the game's work
// between steps cost plain Bullet.
//
// EngineStep/stage:1 is the same moment with every stage gimmick placed in the ring at that
// moment (the fight before it is the stage-less duel, so both variants start from the same
// fight): the difference between stage:1 and stage:0 is what the gimmicks cost a step. It times
// only the engine (no copies: a copy would hold the moving gimmicks still). The window
// starts a few steps after they arrive; window_parts_broken counts the blocks they (and the
// fighters) broke off during the window, so a difference that comes with debris shows as such.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DuelPlay.h"
#include "EngineStepRecord.h"
#include "PlainBulletCopy.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

// Heap allocations of the whole program, ours through operator new and Bullet's through its
// allocator hook; the timed steps read the count before and after.
namespace {
std::atomic<std::uint64_t> gAllocations{0};
void* CountedMalloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = CountedMalloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::PhysicsWorld;

// Steps measured from the moment, per repetition (each repetition plays the duel up to the
// moment again, so every repetition measures the same stretch of the fight).
// A short window: the duel plays on (pieces fly to the fighters), the copy does not.
constexpr int kWindowSteps = 25;
// The moment is looked for from twenty seconds in (earlier the world holds little more than the
// fighters' bones) up to a minute.
constexpr std::size_t kEarliestMomentStep = 20 * 50;
constexpr std::size_t kLatestMomentStep = 60 * 50;
// Quiet windows of the played duel, tried in turn with the world stepped alone.
constexpr int kMomentTries = 12;
// Steps between placing the gimmicks and the window: their bodies, colliders and first pairs
// come in there.
constexpr int kStageSettleSteps = 5;

// The allocations made between Begin and End, summed over the timed steps.
struct AllocationCount {
  std::uint64_t total = 0, begun = 0;
  AllocationCount() { btAlignedAllocSetCustom(&CountedMalloc, &std::free); }
  void Begin() { begun = gAllocations.load(std::memory_order_relaxed); }
  void End() { total += gAllocations.load(std::memory_order_relaxed) - begun; }
};

// Plays the duel's frames until `steps` physics steps have run.
void PlayToStep(Bench::DuelPlay& play, std::size_t steps) {
  while (play.clock->steps.size() < steps) play.loop->RunFrame(Bench::DuelPlay::kFrameSeconds);
}

struct Moment {
  std::size_t step = 0;  // physics steps run before the window
  std::string error;
};

const Moment& TheMoment();

// The duel up to the moment, with its physics world.
struct DuelAtTheMoment {
  engine::Scene scene;
  Bench::DuelPlay play;
  PhysicsWorld* world = nullptr;

  // At the run's quiet moment; with `stage`, every gimmick is placed in the ring at the moment.
  // `built` is called with the physics world once the scene is built, before the duel plays.
  bool Start(benchmark::State& state, bool stage = false, const std::function<void(PhysicsWorld&)>& built = nullptr) {
    const Moment& moment = TheMoment();
    std::string error = moment.error;
    if (!error.empty() || !Start(moment.step, stage, error, built)) {
      state.SkipWithError(error.c_str());
      return false;
    }
    state.counters["moment_s"] = static_cast<double>(moment.step) * engine::Time::kFixedDeltaTime;
    return true;
  }

  bool Start(std::size_t step, bool stage, std::string& error,
             const std::function<void(PhysicsWorld&)>& built = nullptr) {
    if (!play.Build(scene, error)) return false;
    if (built) {
      world = scene.GetSystem<PhysicsWorld>();
      if (!world) {
        error = "the duel has no physics world";
        return false;
      }
      built(*world);
    }
    PlayToStep(play, step);
    if (stage) {
      const float middle = Sandboxes::DuelRingMiddle(Bench::DuelPlay::kOpponents);
      if (!Sandboxes::PlaceStageGimmicks(scene, "all", middle, error)) return false;
      PlayToStep(play, play.clock->steps.size() + kStageSettleSteps);
    }
    world = scene.GetSystem<PhysicsWorld>();
    if (!world) error = "the duel has no physics world";
    return world != nullptr;
  }
};

// Whether the world stepped alone for a window from `step` breaks a block.
bool BreaksWhenSteppedAlone(std::size_t step, std::string& error) {
  DuelAtTheMoment duel;
  if (!duel.Start(step, false, error)) return false;
  const int before = duel.play.referee->Tally().PartsBroken();
  for (int i = 0; i < kWindowSteps; ++i) duel.world->FixedStep();
  return duel.play.referee->Tally().PartsBroken() != before;
}

const Moment& TheMoment() {
  static const Moment moment = [] {
    Moment m;
    // One play-through: the blocks broken by the end of the frame in which each step ran.
    std::vector<int> brokenAt{0};
    {
      engine::Scene scene;
      Bench::DuelPlay play;
      if (!play.Build(scene, m.error)) return m;
      while (brokenAt.size() <= kLatestMomentStep + kWindowSteps) {
        const std::size_t before = play.clock->steps.size();
        play.loop->RunFrame(Bench::DuelPlay::kFrameSeconds);
        if (play.clock->steps.size() != before) brokenAt.push_back(play.referee->Tally().PartsBroken());
      }
    }
    int tries = 0;
    for (std::size_t s = kEarliestMomentStep; s <= kLatestMomentStep && tries < kMomentTries; ++s) {
      if (brokenAt[s + kWindowSteps] != brokenAt[s]) continue;
      ++tries;
      if (!BreaksWhenSteppedAlone(s, m.error)) {
        if (m.error.empty()) m.step = s;
        return m;
      }
      s += kWindowSteps - 1;  // the next try starts after this window
    }
    m.error = "no quiet moment in the duel between 20 and 60 s";
    return m;
  }();
  return moment;
}

int AwakeBodies(const btCollisionWorld& world) {
  int awake = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    awake += btRigidBody::upcast(o) != nullptr && !o->isStaticOrKinematicObject() && o->isActive();
  }
  return awake;
}

int Bodies(const btCollisionWorld& world) {
  int bodies = 0;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i)
    bodies += btRigidBody::upcast(world.getCollisionObjectArray()[i]) != nullptr;
  return bodies;
}

// The same counters for both variants, read from their Bullet worlds.
void ReportWorlds(benchmark::State& state, const btDiscreteDynamicsWorld& dynamics, const btCollisionWorld& triggers,
                  const char* when) {
  const std::string w(when);
  state.counters[w + "_bodies"] = Bodies(dynamics);
  state.counters[w + "_awake"] = AwakeBodies(dynamics);
  state.counters[w + "_pairs"] = dynamics.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters[w + "_trigger_objects"] = triggers.getNumCollisionObjects();
  state.counters[w + "_trigger_pairs"] = triggers.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
  state.counters[w + "_joints"] = dynamics.getNumConstraints();
}

// ---------------------------------------------------------------------------------------------
// The engine and its copies in turns.

// Takes a window of steps back to back: their CPU time in ms, the allocations counted into
// `allocations`.
template <class Step>
double StepWindow(AllocationCount& allocations, Step step) {
  const double start = Bench::ThreadMs();
  allocations.Begin();
  for (int i = 0; i < kWindowSteps; ++i) step();
  allocations.End();
  return Bench::ThreadMs() - start;
}

// Steps a copy through the window.
double StepCopy(Bench::PlainBulletCopy& copy, AllocationCount& allocations) {
  return StepWindow(allocations, [&copy] { copy.Step(); });
}

// A copy that steps in the played duel, following the fight from its first step: each of its
// steps is the engine's step before, started where that step started and given the game's input
// to it, and its bodies, shapes and broadphase trees come and go with the engine's, in the same
// process, so they have the same history. It takes the record of the engine's step at the start
// of the engine's next step and steps right after that one, so that on both sides the other's
// step and the game's work run between two steps (taking the record touches the whole copy; done
// just before the copy's own step, it would warm the copy's caches for it).
struct CopyInPlay {
  Bench::PlainBulletCopy copy;
  Bench::EngineStepRecord record;
  Bench::EngineStepRecorder recorder;
  bool recorded = false, followed = false;

  explicit CopyInPlay(const PhysicsWorld& world) : copy(world), recorder(world, record) {}
  void BeforeTheEngine() {
    if (!recorded) return;
    copy.Follow(record);
    followed = true;
  }
  // The copy's step, if it has one to take: its CPU time in ms, or a negative number.
  double AfterTheEngine() {
    recorded = true;
    if (!std::exchange(followed, false)) return -1;
    const double start = Bench::ThreadMs();
    copy.Step();
    return Bench::ThreadMs() - start;
  }
  // Follows every step played from now on, untimed.
  void FollowThePlay(Bench::StepClock& clock) {
    clock.onStart = [this] { BeforeTheEngine(); };
    clock.onEnd = [this] { AfterTheEngine(); };
  }
};

// Steps the engine through the window, the duel playing on between steps or not: the steps' CPU
// time in ms. With `beside`, the played duel runs one step beyond the window, after which that
// copy has taken its step for each of the window's, timed into `besideMs`. The engine's steps
// keep the time they spent recording for it (and pay for it).
double StepEngine(DuelAtTheMoment& duel, bool played, AllocationCount& allocations, CopyInPlay* beside = nullptr,
                  double* besideMs = nullptr) {
  Bench::StepClock& clock = *duel.play.clock;
  if (!played) return StepWindow(allocations, [&duel] { duel.world->FixedStep(); });
  // The clock times every step of the played frames; the game's work around them is not counted.
  const std::size_t first = clock.steps.size();
  auto inWindow = [&](std::size_t step) { return step >= first && step < first + kWindowSteps; };
  if (beside) beside->copy.followErrors.clear();
  clock.onStart = [&] {
    if (beside) beside->BeforeTheEngine();
    if (inWindow(clock.steps.size())) allocations.Begin();
  };
  clock.onEnd = [&] {
    const std::size_t step = clock.steps.size() - 1;  // the step just taken
    if (inWindow(step)) allocations.End();
    if (!beside) return;
    // The copy steps the step before this one.
    const double ms = beside->AfterTheEngine();
    if (step > 0 && inWindow(step - 1)) *besideMs += ms;
  };
  PlayToStep(duel.play, first + kWindowSteps + (beside ? 1 : 0));
  clock.onStart = clock.onEnd = nullptr;
  double ms = 0;
  for (std::size_t i = first; i < first + kWindowSteps; ++i) ms += clock.steps[i];
  return ms;
}

void BM_EngineStep(benchmark::State& state) {
  const bool played = state.range(0) != 0, stage = state.range(1) != 0, copyInPlay = state.range(2) != 0;
  const bool copies = !stage;
  AllocationCount allocations, copyAllocations;
  double engineMs = 0, copyMs = 0, drift = 0, inPlayMs = 0, recordMs = 0;
  std::vector<double> followErrors;
  int broken = 0;
  for (auto _ : state) {
    DuelAtTheMoment duel;
    std::unique_ptr<CopyInPlay> copyC;
    auto follow = [&](PhysicsWorld& world) {
      copyC = std::make_unique<CopyInPlay>(world);
      copyC->FollowThePlay(*duel.play.clock);
    };
    if (!duel.Start(state, stage, copyInPlay ? std::function<void(PhysicsWorld&)>(follow) : nullptr)) return;
    ReportWorlds(state, duel.world->bulletDynamics(), duel.world->bulletTriggers(), "start");
    std::unique_ptr<Bench::PlainBulletCopy> copyA, copyB;
    if (copies) {
      copyA = std::make_unique<Bench::PlainBulletCopy>(*duel.world);
      copyB = std::make_unique<Bench::PlainBulletCopy>(*duel.world);
    }
    const int brokenBefore = duel.play.referee->Tally().PartsBroken();
    const double a = copies ? StepCopy(*copyA, copyAllocations) : 0;
    const double recordedBefore = copyC ? copyC->recorder.ms : 0;
    const double engine = StepEngine(duel, played, allocations, copyC.get(), &inPlayMs);
    const double b = copies ? StepCopy(*copyB, copyAllocations) : 0;
    broken = std::max(broken, duel.play.referee->Tally().PartsBroken() - brokenBefore);
    state.SetIterationTime(engine / kWindowSteps * 1e-3);
    engineMs += engine;
    ReportWorlds(state, duel.world->bulletDynamics(), duel.world->bulletTriggers(), "end");
    if (copyC) {
      recordMs += copyC->recorder.ms - recordedBefore;
      followErrors.insert(followErrors.end(), copyC->copy.followErrors.begin(), copyC->copy.followErrors.end());
      ReportWorlds(state, copyC->copy.world, copyC->copy.triggers, "plain_in_play_end");
      benchmark::DoNotOptimize(copyC->copy.events + copyC->copy.breakChecks);
    }
    if (!copies) continue;
    copyMs += (a + b) / 2;
    drift = a / b;
    ReportWorlds(state, copyB->world, copyB->triggers, "plain_end");
    benchmark::DoNotOptimize(copyA->events + copyB->events);
    benchmark::DoNotOptimize(copyA->breakChecks + copyB->breakChecks);
  }
  // One iteration per repetition: the counters are that repetition's.
  const double steps = static_cast<double>(state.iterations()) * kWindowSteps;
  state.counters["engine_step_ms"] = engineMs / steps;
  state.counters["window_parts_broken"] = broken;
  state.counters["allocations_per_step"] = static_cast<double>(allocations.total) / steps;
  if (!copies) return;
  state.counters["plain_step_ms"] = copyMs / steps;
  state.counters["engine_over_plain"] = engineMs / copyMs;
  state.counters["plain_a_over_b"] = drift;
  state.counters["plain_allocations_per_step"] = static_cast<double>(copyAllocations.total) / (2 * steps);
  if (!copyInPlay) return;
  state.counters["plain_in_play_step_ms"] = inPlayMs / steps;
  state.counters["engine_over_plain_in_play"] = engineMs / inPlayMs;
  // The recorder also ran in the step after the window.
  state.counters["record_ms_per_step"] = recordMs / (static_cast<double>(state.iterations()) * (kWindowSteps + 1));
  const Bench::Percentiles error = Bench::Summarise(followErrors);
  state.counters["follow_error_median_mm"] = error.median * 1e3;
  state.counters["follow_error_p95_mm"] = error.p95 * 1e3;
}

// ---------------------------------------------------------------------------------------------
// A still scene: 600 blocks (5 cm, like the duel's debris) asleep on the floor inside a volume
// that listens to them, and one fighter-sized box moving through the far end of the volume. Only
// the moving box's pairs need testing; the step shows what still bodies cost.

struct ListeningVolume : engine::Component {
  int heard = 0;
  void OnTriggerEnter(engine::Collider&) override { ++heard; }
  void OnTriggerExit(engine::Collider&) override { ++heard; }
};

void BM_StillPileStep(benchmark::State& state) {
  using engine::Vector3;
  engine::Scene scene;
  PhysicsWorld& world = scene.EnsureSystem<PhysicsWorld>();
  auto& floor = scene.CreateGameObject("floor");
  floor.transform().SetPosition({0, -0.5f, 0});
  floor.AddComponent<engine::BoxCollider>().SetSize({40, 1, 40});
  auto& volume = scene.CreateGameObject("volume");
  volume.transform().SetPosition({0, 1, 0});
  auto& box = volume.AddComponent<engine::BoxCollider>();
  box.SetSize({8, 2, 8});
  box.SetIsTrigger(true);
  const ListeningVolume& listener = volume.AddComponent<ListeningVolume>();
  constexpr int kSide = 24, kRows = 25;
  for (int i = 0; i < kSide * kRows; ++i) {
    auto& block = scene.CreateGameObject("block");
    const int column = i % kSide, row = i / kSide;
    block.transform().SetPosition({-3.0f + 0.12f * float(column), 0.026f, -1.5f + 0.12f * float(row)});
    block.AddComponent<engine::Rigidbody>().SetMass(0.05f);
    block.AddComponent<engine::BoxCollider>().SetSize(Vector3::one() * 0.05f);
  }
  auto& mover = scene.CreateGameObject("mover");
  mover.transform().SetPosition({3.5f, 1, -3});
  auto& moverBody = mover.AddComponent<engine::Rigidbody>();
  moverBody.SetIsKinematic(true);
  mover.AddComponent<engine::BoxCollider>().SetSize({0.4f, 1.6f, 0.3f});
  for (int i = 0; i < 200; ++i) scene.RunFixedUpdate();
  int step = 0;
  for (auto _ : state) {
    moverBody.MovePosition({3.5f, 1, -3.0f + 0.01f * float(step++ % 600)});
    scene.RunFixedUpdate();
  }
  const PhysicsWorld::Stats stats = world.stats();
  state.counters["bodies"] = world.bodyCount();
  state.counters["awake"] = stats.awakeBodies;
  state.counters["overlapping_pairs"] = stats.overlappingPairs;
  state.counters["events"] = listener.heard;
}
BENCHMARK(BM_StillPileStep)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);

}  // namespace

// Each repetition replays the duel to the moment and times one window of each side; the median
// of the repetitions' ratios is read. A repetition is one benchmark iteration.
constexpr int kRepetitions = 12;
BENCHMARK(BM_EngineStep)
    ->ArgNames({"played", "stage", "copy_in_play"})
    ->Args({1, 0, 0})
    ->Args({0, 0, 0})
    ->Args({1, 0, 1})
    ->Args({1, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(kRepetitions);

BENCHMARK_MAIN();
