/*
 * Runs coroutine sequences in a live scene, advances them by hand in steps of one sixtieth of a
 * second, and checks in which frame they resume, how they end and what gets logged. StartSequence
 * runs a coroutine up to its first wait unless its owner is being destroyed; after that, RunFrame
 * is what resumes it. The coroutines report back through references to variables of the test, so
 * those variables have to outlive the last resume. Tests that loop over cases build a new scene
 * and loop per case, so frame numbers start again at 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/sequence/SequenceRunner.h"
#include "engine/sequence/SequenceWaits.h"

namespace engine {
namespace {

constexpr float kDt = 1.0f / 60.0f;

class Host : public Component {};

// Counts its own destruction, to see that a released frame really ran its locals' destructors.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// Members are built in declaration order, and the constructor depends on it: loop and host both
// need the finished scene. Log is shared by the whole process, so the subscription and the
// silenced stderr echo are undone in the destructor.
class SequenceTest : public ::testing::Test {
 protected:
  SequenceTest() : loop(scene), host(scene.CreateGameObject("Host").AddComponent<Host>()) {
    token_ = Log::OnMessage().Subscribe([this](LogLevel level, const std::string& m) {
      // Lower levels are dropped so that a test can demand exactly one line.
      if (level >= LogLevel::Warning) logLines.push_back(m);
    });
    Log::SetEchoToStderr(false);
  }
  ~SequenceTest() override {
    // The callback captures this and writes to logLines, so it is removed here, before the members
    // are destroyed.
    Log::OnMessage().Unsubscribe(token_);
    Log::SetEchoToStderr(true);
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame(kDt);
  }
  std::int64_t frame() const { return scene.time().frameCount(); }

  Scene scene;
  FrameLoop loop;
  Host& host;
  std::vector<std::string> logLines;

 private:
  Event<LogLevel, const std::string&>::Token token_;
};

// Records one frame number per pass and one after the last wait, for example 60, 61, 62, 63. A
// label that did not survive the three waits turns the last entry into -1, which fails the
// caller's comparison.
Sequence Blink(const Scene& scene, std::vector<std::int64_t>& frames, std::string label) {
  for (int i = 0; i < 3; ++i) {
    frames.push_back(scene.time().frameCount());
    label += "*";  // the parameter lives in the frame across waits
    co_await NextFrame{};
  }
  frames.push_back(label == "blink***" ? scene.time().frameCount() : -1);
}

Sequence Timeline(const Scene& scene, std::vector<std::int64_t>& frames) {
  frames.push_back(scene.time().frameCount());
  co_await WaitSeconds{1.0f};
  frames.push_back(scene.time().frameCount());
  co_await Blink(scene, frames, "blink");
  co_await WaitSeconds{0.5f};
  frames.push_back(scene.time().frameCount());
}

// A component that starts its sequence from Start, as game code does.
class Starter : public Component {
 public:
  // Has to be set before the first frame, because Start dereferences it.
  std::vector<std::int64_t>* frames = nullptr;
  SequenceHandle handle;
  void Start() override { handle = StartSequence(*this, Timeline(scene(), *frames)); }
};

TEST_F(SequenceTest, TimelineOfWaitsFramesAndChildren) {
  // Started during frame 0: one second later is frame 60, blinks a frame apart, then half a second.
  std::vector<std::int64_t> frames;
  Starter& starter = scene.CreateGameObject("Starter").AddComponent<Starter>();
  starter.frames = &frames;
  RunFrames(100);
  // 60 appears twice because Blink begins in the same frame in which the one-second wait ends.
  // Blink's last entry is 63, and half a second is 30 frames, hence 93.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 60, 60, 61, 62, 63, 93}));
  EXPECT_TRUE(starter.handle.Completed());
  EXPECT_EQ(scene.GetSystem<SequenceRunner>()->runningCount(), 0u);
}

TEST_F(SequenceTest, StartedBetweenFramesItRunsAtOnceAndCountsTheComingFrame) {
  std::vector<std::int64_t> frames;
  SequenceHandle h = StartSequence(host, Timeline(scene, frames));
  EXPECT_EQ(frames, std::vector<std::int64_t>{0});  // up to its first wait, before any frame
  RunFrames(100);
  // Frame 59 ends at time 1.0.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{0, 59, 59, 60, 61, 62, 92}));
  EXPECT_TRUE(h.Completed());
}

// One coroutine per kind of wait, chosen by the caller: clang 14 crashes optimising a coroutine
// whose if and else each hold a co_await (in its coroutine splitting pass, at -O2 and above).
template <class Wait>
Sequence WaitThen(Wait wait, int& resumedAt, const Scene& scene) {
  // The wait is a by-value parameter and so lives in the coroutine frame. A reference to the
  // caller's temporary would dangle after the statement that starts the sequence.
  co_await wait;
  resumedAt = static_cast<int>(scene.time().frameCount());
}

TEST_F(SequenceTest, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
  // At scale 0.2 a frame adds a fifth of its length in game time, so one game second takes 300
  // frames, 0 to 299, while a real second still ends in frame 59. Zero, negative and NaN waits
  // must not hang: they are over by frame 0.
  struct Case {
    float scale;
    float seconds;
    bool real;
    int expectedFrame;  // started before frame 0; -1: still waiting after 400 frames
  } cases[] = {
      {1.0f, 1.0f, false, 59}, {0.2f, 1.0f, false, 299}, {0.0f, 1.0f, false, -1},
      {0.2f, 1.0f, true, 59},  {0.0f, 1.0f, true, 59},   {1.0f, 0.0f, false, 0},
      {1.0f, -3.0f, false, 0}, {1.0f, std::nanf(""), false, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    FrameLoop l(s);
    Host& h = s.CreateGameObject("Host").AddComponent<Host>();
    s.time().SetTimeScale(c.scale);
    int resumedAt = -1;
    StartSequence(h, c.real ? WaitThen(WaitRealSeconds{c.seconds}, resumedAt, s)
                            : WaitThen(WaitSeconds{c.seconds}, resumedAt, s));
    // 400 frames go well past the longest finite case, 299, so a remaining -1 means the wait did
    // not end.
    for (int i = 0; i < 400; ++i) l.RunFrame(kDt);
    EXPECT_EQ(resumedAt, c.expectedFrame) << "scale " << c.scale << " seconds " << c.seconds << " real " << c.real;
  }
}

Sequence GuardedWait(int& destroyed, bool& resumed) {
  Guard g{&destroyed};
  co_await WaitSeconds{1.0f};
  resumed = true;
}

// Nests two coroutine frames, each with its own Guard. Ending the sequence must release both the
// suspended caller and the child it awaits, which brings the counter to 2.
Sequence OuterGuardedWait(int& destroyed, bool& resumed) {
  Guard g{&destroyed};
  co_await GuardedWait(destroyed, resumed);
  resumed = true;
}

TEST_F(SequenceTest, DestroyedOwnerNeverResumesAndItsFrameIsReleased) {
  enum class Kill { Component, Object, DeferredInUpdate };
  for (Kill kill : {Kill::Component, Kill::Object, Kill::DeferredInUpdate}) {
    Scene s;
    FrameLoop l(s);
    GameObject& obj = s.CreateGameObject("Owner");
    Host& owner = obj.AddComponent<Host>();
    int destroyed = 0;
    bool resumed = false;
    SequenceHandle h = StartSequence(owner, OuterGuardedWait(destroyed, resumed));
    // Half of the 60 frames the wait needs, so the owner dies in mid-wait. The 60 frames run
    // afterwards would carry a surviving sequence past its end and set resumed.
    for (int i = 0; i < 30; ++i) l.RunFrame(kDt);
    if (kill == Kill::Component) s.Destroy(owner);
    if (kill == Kill::Object) s.Destroy(obj);
    if (kill == Kill::DeferredInUpdate) {
      // Destroyed from another component's Update: gone before the sequences resume.
      struct Killer : Component {
        GameObject* victim = nullptr;
        void Update() override {
          if (victim) scene().Destroy(*victim);
          // Cleared so that later Updates do not destroy the same object again through a dangling
          // pointer.
          victim = nullptr;
        }
      };
      s.CreateGameObject("Killer").AddComponent<Killer>().victim = &obj;
    }
    for (int i = 0; i < 60; ++i) l.RunFrame(kDt);
    EXPECT_FALSE(resumed) << static_cast<int>(kill);
    EXPECT_EQ(destroyed, 2) << static_cast<int>(kill);  // both frames released
    EXPECT_EQ(h.status(), SequenceStatus::Stopped);
  }
}

Sequence Finishes(int& count) {
  ++count;
  co_return;
}

// Samples the stack address after each child returns control. If finishing a child resumed its
// caller in a nested call, the address would drift with every pass and a large n could exhaust the
// stack.
Sequence ManyChildren(int n, int& count, std::uintptr_t& lowest, std::uintptr_t& highest) {
  for (int i = 0; i < n; ++i) {
    co_await Finishes(count);
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    lowest = std::min(lowest, here);
    highest = std::max(highest, here);
  }
  co_await NextFrame{};
  for (int i = 0; i < n; ++i) co_await Finishes(count);  // also after a resume by the runner
}

TEST_F(SequenceTest, AwaitingChildrenThatFinishAtOnceKeepsTheStackFlat) {
  int count = 0;
  std::uintptr_t lowest = UINTPTR_MAX, highest = 0;
  SequenceHandle h = StartSequence(host, ManyChildren(100000, count, lowest, highest));
  RunFrames(1);
  // Two loops of 100000 children each, the second one run inside the single frame.
  EXPECT_EQ(count, 200000);
  EXPECT_TRUE(h.Completed());
  EXPECT_EQ(highest - lowest, 0u) << "the stack moved by " << (highest - lowest) << " bytes";
}

// The message is taken by value because it is read after a wait, when the caller's temporary
// string is gone.
Sequence Throws(std::string message) {
  co_await NextFrame{};
  throw std::runtime_error(message);
}

// The child throws after its own wait, so the exception has to travel through the co_await into
// this try block. The further wait shows that the caller can carry on normally after catching.
Sequence CatchesChild(bool& caught, bool& after) {
  try {
    co_await Throws("child failed");
  } catch (const std::runtime_error& e) {
    caught = std::string(e.what()) == "child failed";
  }
  co_await NextFrame{};
  after = true;
}

Sequence Ticks(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame{};
  }
}

TEST_F(SequenceTest, ExceptionsReachTheCallerOrEndOnlyTheirOwnSequence) {
  bool caught = false, after = false;
  int ticks = 0;
  SequenceHandle catching = StartSequence(host, CatchesChild(caught, after));
  SequenceHandle failing = StartSequence(host, Throws("boom at frame 1"));
  SequenceHandle ticking = StartSequence(host, Ticks(ticks));
  RunFrames(5);
  EXPECT_TRUE(caught);
  EXPECT_TRUE(after);
  EXPECT_TRUE(catching.Completed());
  EXPECT_EQ(failing.status(), SequenceStatus::Failed);
  EXPECT_TRUE(ticking.IsRunning());
  // One tick at the start plus one in each of 5 frames: the failure of a neighbour on the same
  // owner cost it nothing.
  EXPECT_EQ(ticks, 6);
  // One line only: the exception caught by CatchesChild is not logged, the uncaught one is, with
  // its message and the owner's name.
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("boom at frame 1"), std::string::npos) << logLines[0];
  EXPECT_NE(logLines[0].find("\"Host\""), std::string::npos) << logLines[0];
}

TEST_F(SequenceTest, StopByHandleAndByOwner) {
  Host& other = scene.CreateGameObject("Other").AddComponent<Host>();
  int a = 0, b = 0, c = 0, destroyed = 0;
  bool resumed = false;
  SequenceHandle ha = StartSequence(host, Ticks(a));
  SequenceHandle hb = StartSequence(host, Ticks(b));
  SequenceHandle hc = StartSequence(other, Ticks(c));
  // Owned by the object itself, whereas hc belongs to a component on that object. This lets the
  // test tell the two kinds of owner apart.
  SequenceHandle hg = StartSequence(other.gameObject(), GuardedWait(destroyed, resumed));
  RunFrames(2);
  StopSequence(ha);
  EXPECT_EQ(ha.status(), SequenceStatus::Stopped);
  RunFrames(2);
  StopAllSequences(host);
  StopAllSequences(other.gameObject());  // the object's own sequences, not its components'
  EXPECT_EQ(destroyed, 1);
  RunFrames(2);
  // Each counter is one tick at the start plus one per frame until stopped: 1 + 2 for a, 1 + 4 for
  // b, and 1 + 6 for c, which is still running.
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(c, 7);
  EXPECT_FALSE(hb.IsRunning());
  EXPECT_FALSE(hg.IsRunning());
  EXPECT_TRUE(hc.IsRunning());
  StopSequence(ha);  // stopping twice is harmless
}

Sequence StopsItself(Host& owner, int& before, int& after) {
  co_await NextFrame{};
  // This stops the very coroutine that is executing. A coroutine frame may only be destroyed while
  // suspended, so the stop cannot take effect in the middle of this step.
  StopAllSequences(owner);
  ++before;  // runs on until its next wait
  co_await NextFrame{};
  ++after;
}

TEST_F(SequenceTest, SequenceThatStopsItselfEndsAtItsNextWait) {
  int before = 0, after = 0;
  SequenceHandle h = StartSequence(host, StopsItself(host, before, after));
  RunFrames(5);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(h.status(), SequenceStatus::Stopped);
}

// The way flows hand back results: the child sets flags its caller reads after awaiting it.
struct AdResult {
  bool LastAdShown = false;
};

Sequence ShowAd(AdResult& result, bool available) {
  co_await WaitRealSeconds{0.5f};
  result.LastAdShown = available;
}

Sequence LevelEnd(AdResult& result, std::vector<std::string>& log) {
  co_await ShowAd(result, true);
  // The flag is read before the next ShowAd, which overwrites the same result.
  log.push_back(result.LastAdShown ? "shown" : "skipped");
  co_await ShowAd(result, false);
  log.push_back(result.LastAdShown ? "shown" : "skipped");
}

TEST_F(SequenceTest, CallersReadResultFlagsAfterTheChildEnds) {
  AdResult result;
  std::vector<std::string> log;
  SequenceHandle h = StartSequence(host, LevelEnd(result, log));
  // Half a second is 30 steps, so 29 frames are one short. The second ad's wait begins in the
  // frame that ends the first and takes another 30.
  RunFrames(29);
  EXPECT_TRUE(log.empty());
  RunFrames(1);
  EXPECT_EQ(log, std::vector<std::string>{"shown"});
  EXPECT_TRUE(h.IsRunning());
  RunFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "skipped"}));
  EXPECT_TRUE(h.Completed());
}

Sequence WaitsForFlag(const bool& flag, std::int64_t& at, const Scene& scene) {
  // The lambda holds a reference to the caller's flag, not a copy, so a change made between frames
  // is seen at the next check.
  co_await WaitUntil([&flag] { return flag; });
  at = scene.time().frameCount();
}

TEST_F(SequenceTest, WaitUntilChecksOncePerFrame) {
  bool flag = false;
  std::int64_t at = -1;
  StartSequence(host, WaitsForFlag(flag, at, scene));
  RunFrames(10);
  EXPECT_EQ(at, -1);
  flag = true;
  RunFrames(1);
  // Ten frames, 0 to 9, passed with the flag down, so the first check that can succeed is in frame
  // 10.
  EXPECT_EQ(at, 10);

  bool already = true;
  std::int64_t at2 = -1;
  StartSequence(host, WaitsForFlag(already, at2, scene));
  EXPECT_EQ(at2, frame());  // holds already: no frame lost
}

// suspend_always knows nothing of the runner, so nothing would ever schedule a resume.
Sequence WaitsOnForeignAwaitable() { co_await std::suspend_always{}; }

TEST_F(SequenceTest, ForeignAwaitableIsRefusedNotLeftHanging) {
  SequenceHandle h = StartSequence(host, WaitsOnForeignAwaitable());
  // Already stopped when StartSequence returns, without a frame being run.
  EXPECT_EQ(h.status(), SequenceStatus::Stopped);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("\"Host\""), std::string::npos);
}

TEST_F(SequenceTest, StartingOnAnOwnerBeingDestroyedDoesNotRun) {
  int ticks = 0;
  scene.Destroy(host);  // outside a phase: gone at once
  GameObject& obj = scene.CreateGameObject("Dying");
  struct SelfDestroyer : Component {
    int* ticks = nullptr;
    void Update() override {
      // During Update the destruction is deferred, so this component is still valid for the next
      // line although its object is already marked as dying.
      scene().Destroy(gameObject());
      StartSequence(*this, Ticks(*ticks));
    }
  };
  obj.AddComponent<SelfDestroyer>().ticks = &ticks;
  RunFrames(3);
  // Not even the part before the first wait ran, which would have counted one tick.
  EXPECT_EQ(ticks, 0);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("\"Dying\" is being destroyed"), std::string::npos) << logLines[0];
}

TEST_F(SequenceTest, SequencesEndWithTheirScene) {
  // Declared outside the inner scope because the Guard writes to it while the scene is being torn
  // down.
  int destroyed = 0;
  bool resumed = false;
  SequenceHandle h;
  {
    Scene s;
    Host& owner = s.CreateGameObject("Owner").AddComponent<Host>();
    h = StartSequence(owner, GuardedWait(destroyed, resumed));
  }
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(h.status(), SequenceStatus::Stopped);
  StopSequence(h);  // the runner is gone; nothing to do
}


}  // namespace
}  // namespace engine
