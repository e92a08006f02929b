#pragma once
#include <functional>

#include "engine/sequence/Sequence.h"

namespace engine {

namespace detail {
// Records what the awaiting sequence waits for; it is resumed by its runner once that is due.
// Throws std::logic_error when the sequence was never started on a runner.
void SuspendOn(Sequence::Handle h, SequenceWait::Kind kind, double seconds);
}  // namespace detail

// The awaitables of a sequence. Each resumes at the earliest on the next frame's resume pass,
// so a wait of zero seconds still yields for one frame.

// Seconds of game time: stretched by the time scale, paused at scale 0.
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, detail::SequenceWait::Kind::GameSeconds, seconds); }
  void await_resume() const noexcept {}
};

// Seconds of unscaled time, for waits that must not slow down with the game (ad pacing, fades
// of menus shown during a hit stop).
struct WaitRealSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, detail::SequenceWait::Kind::RealSeconds, seconds); }
  void await_resume() const noexcept {}
};

// The next frame, after its per-frame work.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const { detail::SuspendOn(h, detail::SequenceWait::Kind::NextFrame, 0.0); }
  void await_resume() const noexcept {}
};

// Checks `condition` now and then once per frame; goes on as soon as it holds. A sequence rather
// than an awaiter holding the condition, because g++ 12 destroys such an awaiter twice when it
// is built inside the co_await expression.
Sequence WaitUntil(std::function<bool()> condition);

}  // namespace engine
