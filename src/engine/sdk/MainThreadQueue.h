#pragma once
#include <functional>
#include <vector>

namespace engine {

// Work the local SDKs owe the game later: each call runs on the main thread once its delay (in
// unscaled seconds) has passed, in the order it was posted among calls due in the same tick.
class MainThreadQueue {
 public:
  void Post(double delaySeconds, std::function<void()> fn);
  // Advances the clock and runs what is due; calls posted while running wait for their own time.
  void Tick(double dt);
  double now() const { return now_; }
  bool empty() const { return calls_.empty(); }

 private:
  struct Call {
    double due;
    unsigned long long order;
    std::function<void()> fn;
  };
  std::vector<Call> calls_;
  double now_ = 0.0;
  unsigned long long nextOrder_ = 0;
};

}  // namespace engine
