/*
 * Writes a sequence's wait into the record shared with its runner, which later resumes it; polling
 * a condition is built from such one-frame waits.
 */
#include "engine/sequence/SequenceWaits.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Time.h"

namespace engine {

namespace detail {
void SuspendOn(Sequence::Handle h, SequenceWait::Kind kind, double seconds) {
  SequenceWait* wait = h.promise().wait;
  if (!wait) throw std::logic_error("a sequence can only wait once it is started with StartSequence");
  wait->kind = kind;
  // NaN would never compare as due, so it becomes a zero wait.
  wait->remaining = std::isnan(seconds) ? 0.0 : seconds;
  wait->sinceFrame = wait->time->frameCount();
  wait->sinceUnscaledTime = wait->time->unscaledTime();
  wait->leaf = h;
}
}  // namespace detail

Sequence WaitUntil(std::function<bool()> condition) {
  while (!condition()) co_await NextFrame{};
}

}  // namespace engine
