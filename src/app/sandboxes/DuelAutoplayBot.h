#pragma once
#include <functional>
#include <optional>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/math/Vector.h"

namespace engine {
class Screen;
}

namespace Sandboxes {

// Plays the duel's player with the pointer: presses in the middle of the screen and drags towards
// where the player should go, letting go now and then so the fighter rests and swings anew.
// `heading` gives the wanted direction in screen axes (x right, y up; zero: nowhere to go).
class DuelAutoplayBot : public engine::InputSource {
 public:
  using Heading = std::function<engine::Vector2()>;
  DuelAutoplayBot(const engine::Screen& screen, Heading heading) : screen_(screen), heading_(std::move(heading)) {}

  void Poll(double unscaledTime, std::vector<engine::PointerEvent>& out) override;

 private:
  static constexpr double kStartDelay = 0.5;  // s before the first press
  static constexpr double kHoldTime = 1.6;    // s a press lasts
  static constexpr double kRestTime = 0.25;   // s between presses
  static constexpr float kDragReach = 0.3f;  // of the screen's width and height, how far the finger drags

  const engine::Screen& screen_;
  Heading heading_;
  bool down_ = false;
  double changedAt_ = 0.0;
};

}  // namespace Sandboxes
