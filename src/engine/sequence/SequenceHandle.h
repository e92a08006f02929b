#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class SequenceRunner;

enum class SequenceStatus {
  Running,
  Completed,  // ran to its end
  Stopped,    // stopped, or its owner was destroyed
  Failed,     // ended by an exception (logged)
};

namespace detail {
struct SequenceRecord {
  SequenceStatus status = SequenceStatus::Running;
  SequenceRunner* runner = nullptr;  // cleared when the runner goes away
  std::uint64_t id = 0;
};
}  // namespace detail

// What StartSequence hands back: lets the starter see how the sequence ended, or stop it.
// Stays valid (and harmless) after the sequence, its owner or its scene are gone.
class SequenceHandle {
 public:
  SequenceHandle() = default;
  explicit SequenceHandle(std::shared_ptr<const detail::SequenceRecord> record) : record_(std::move(record)) {}

  SequenceStatus status() const { return record_ ? record_->status : SequenceStatus::Stopped; }
  bool IsRunning() const { return status() == SequenceStatus::Running; }
  bool Completed() const { return status() == SequenceStatus::Completed; }

  const detail::SequenceRecord* record() const { return record_.get(); }

 private:
  std::shared_ptr<const detail::SequenceRecord> record_;
};

}  // namespace engine
