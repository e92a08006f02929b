/*
 * Drives coroutines from the frame loop. Starting one moves its frame into a heap-allocated entry
 * and resumes it at once; later passes check that the owner is alive and the recorded wait is due,
 * then resume the innermost suspended coroutine. Awaitables fill in the wait record in the entry
 * and the pass counts it down. A finished entry stays in the list until the end of a pass, so
 * indices and references hold while sequences start and stop one another.
 */
#include "engine/sequence/SequenceRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// Frame times are floats summed into doubles; a wait is over once less than this is left.
constexpr double kWaitEpsilon = 1e-6;

std::string ExceptionText(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return "unknown exception";
  }
}
}  // namespace

// Bookkeeping for one started sequence. `record` is shared with the handles given out, so the
// status outlives the entry. `ownerKey` is only compared by address and `ownerName` is a copy, so
// neither needs a living owner.
struct SequenceRunner::Entry {
  Sequence::Handle root;
  detail::SequenceWait wait;
  Ref<Object> owner;
  const Component* component = nullptr;  // read only while `owner` is alive
  const GameObject* gameObject = nullptr;
  const Object* ownerKey = nullptr;
  std::string ownerName;
  std::shared_ptr<detail::SequenceRecord> record;
  bool resuming = false;
  bool stopRequested = false;
  bool finished = false;
};

SequenceRunner::SequenceRunner(Scene& scene) : SceneSystem(scene) {}

SequenceRunner::~SequenceRunner() {
  for (auto& e : entries_)
    if (!e->finished) Finish(*e, SequenceStatus::Stopped);
}

SequenceHandle SequenceRunner::Start(Component& owner, Sequence sequence) {
  return StartOn(owner, &owner, &owner.gameObject(), owner.gameObject().name(), std::move(sequence));
}

SequenceHandle SequenceRunner::Start(GameObject& owner, Sequence sequence) {
  return StartOn(owner, nullptr, &owner, owner.name(), std::move(sequence));
}

SequenceHandle SequenceRunner::StartOn(Object& owner, const Component* component, const GameObject* gameObject,
                                       const std::string& ownerName, Sequence sequence) {
  auto entry = std::make_unique<Entry>();
  entry->record = std::make_shared<detail::SequenceRecord>();
  // done() is also true for an empty sequence, so valid() tells the two apart: an empty one
  // reports Stopped, one that already ran out reports Completed.
  if (!sequence.valid() || sequence.done()) {
    entry->record->status = sequence.valid() ? SequenceStatus::Completed : SequenceStatus::Stopped;
    return SequenceHandle(entry->record);
  }
  entry->owner = Ref<Object>(&owner);
  entry->component = component;
  entry->gameObject = gameObject;
  entry->ownerKey = &owner;
  entry->ownerName = ownerName;
  if (!OwnerAlive(*entry)) {
    Log::Warning(Str("[SequenceRunner] StartSequence - \"", ownerName, "\" is being destroyed; the sequence does not run"));
    entry->record->status = SequenceStatus::Stopped;
    return SequenceHandle(entry->record);
  }
  entry->root = sequence.Release();
  // Nested sequences copy this pointer when awaited, so the entry must keep its address; the list
  // holds unique_ptrs, and growing it moves only those.
  entry->root.promise().wait = &entry->wait;
  entry->wait.time = &scene().time();
  entry->wait.leaf = entry->root;
  entry->record->runner = this;
  entry->record->id = nextId_++;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  Resume(e);
  return SequenceHandle(e.record);
}

// The owner reference is tested first because the raw component and object pointers may dangle
// once it is empty.
bool SequenceRunner::OwnerAlive(const Entry& e) const {
  if (!e.owner) return false;
  if (e.component && e.component->isDestroying()) return false;
  return !e.gameObject->isDestroying();
}

bool SequenceRunner::Due(Entry& e) const {
  detail::SequenceWait& w = e.wait;
  const Time& t = scene().time();
  // Each frame counts once, and only when it began after the wait did: a wait begun during a
  // frame's work starts with the next frame, one begun between frames with the coming one.
  // (Between frames the frame counter already names the coming frame, hence the clock test.)
  if (t.frameCount() <= w.sinceFrame && t.unscaledTime() <= w.sinceUnscaledTime) return false;
  w.sinceFrame = t.frameCount();
  w.sinceUnscaledTime = t.unscaledTime();
  switch (w.kind) {
    case detail::SequenceWait::Kind::NextFrame:
      return true;
    case detail::SequenceWait::Kind::GameSeconds:
      // A 0.05 s wait with 0.02 s frames goes 0.03, 0.01, -0.01 and ends on the third counted
      // frame; the overshoot is not carried into the next wait.
      w.remaining -= t.deltaTime();
      return w.remaining <= kWaitEpsilon;
    case detail::SequenceWait::Kind::RealSeconds:
      w.remaining -= t.unscaledDeltaTime();
      return w.remaining <= kWaitEpsilon;
    case detail::SequenceWait::Kind::None:
      break;
  }
  return false;
}

void SequenceRunner::Resume(Entry& e) {
  // The leaf is taken out before resuming, so one still null after a suspension means that no wait
  // was recorded.
  std::coroutine_handle<> leaf = std::exchange(e.wait.leaf, nullptr);
  e.wait.kind = detail::SequenceWait::Kind::None;
  e.resuming = true;
  leaf.resume();
  e.resuming = false;
  // Completion is tested before the stop request: a sequence that stops itself but then runs to
  // its end without waiting counts as Completed, or Failed if it threw.
  if (e.root.done()) {
    if (std::exception_ptr ex = e.root.promise().exception) {
      Log::Exception(Str("[SequenceRunner] a sequence of \"", e.ownerName, "\" stopped: ", ExceptionText(ex)));
      Finish(e, SequenceStatus::Failed);
    } else {
      Finish(e, SequenceStatus::Completed);
    }
  } else if (e.stopRequested) {
    Finish(e, SequenceStatus::Stopped);
  } else if (!e.wait.leaf) {
    // Suspended on an awaitable that is not ours: nothing would ever resume it.
    Log::Error(Str("[SequenceRunner] a sequence of \"", e.ownerName,
                   "\" waited on something other than seconds, a frame or a sequence; stopped"));
    Finish(e, SequenceStatus::Stopped);
  }
}

void SequenceRunner::Finish(Entry& e, SequenceStatus status) {
  if (e.finished) return;
  // A coroutine may be destroyed only while suspended, so a stop that arrives from inside the
  // running sequence is noted here and carried out by Resume once control returns.
  if (e.resuming) {
    e.stopRequested = true;
    return;
  }
  // The state is settled before the frame is destroyed, so a destructor that stops this same
  // sequence again returns at the first check.
  e.finished = true;
  e.record->status = status;
  e.record->runner = nullptr;
  // Releasing the frame runs the destructors of its locals, which may start or stop sequences.
  if (Sequence::Handle root = std::exchange(e.root, nullptr)) root.destroy();
}

void SequenceRunner::AfterUpdate() {
  // The count is fixed up front: sequences started during this pass are appended behind it and
  // first checked in the next.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.finished) continue;
    if (!OwnerAlive(e))
      Finish(e, SequenceStatus::Stopped);
    else if (Due(e))
      Resume(e);
  }
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->finished; });
}

void SequenceRunner::Stop(const SequenceHandle& handle) {
  const detail::SequenceRecord* r = handle.record();
  if (!r || r->runner != this) return;
  for (auto& e : entries_)
    if (e->record.get() == r) Finish(*e, SequenceStatus::Stopped);
}

// Matches the exact object a sequence was started on: stopping a game object leaves sequences
// started on its components running.
void SequenceRunner::StopAll(const Object& owner) {
  // Finish may start sequences (destructors of locals), so walk by index.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->ownerKey == &owner) Finish(*entries_[i], SequenceStatus::Stopped);
}

std::size_t SequenceRunner::runningCount() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const std::unique_ptr<Entry>& e) { return !e->finished; }));
}

SequenceHandle StartSequence(Component& owner, Sequence sequence) {
  return owner.scene().EnsureSystem<SequenceRunner>().Start(owner, std::move(sequence));
}

SequenceHandle StartSequence(GameObject& owner, Sequence sequence) {
  return owner.scene().EnsureSystem<SequenceRunner>().Start(owner, std::move(sequence));
}

void StopSequence(const SequenceHandle& handle) {
  if (const detail::SequenceRecord* r = handle.record(); r && r->runner) r->runner->Stop(handle);
}

void StopAllSequences(Component& owner) {
  // GetSystem rather than EnsureSystem, so stopping does not create a runner just to find it
  // empty.
  if (auto* runner = owner.scene().GetSystem<SequenceRunner>()) runner->StopAll(owner);
}

void StopAllSequences(GameObject& owner) {
  if (auto* runner = owner.scene().GetSystem<SequenceRunner>()) runner->StopAll(owner);
}

}  // namespace engine
