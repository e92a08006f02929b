#include "engine/sdk/MainThreadQueue.h"

#include <algorithm>

namespace engine {

void MainThreadQueue::Post(double delaySeconds, std::function<void()> fn) {
  calls_.push_back({now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(fn)});
}

void MainThreadQueue::Tick(double dt) {
  now_ += std::max(0.0, dt);
  // Take the due calls out first: a call may post more, and those wait for a later tick.
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= now_) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& c : due) c.fn();
}

}  // namespace engine
