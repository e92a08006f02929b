#pragma once
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// One pointer change. Positions are screen pixels with the origin at the bottom-left corner
// and y growing upwards, the convention game and UI code read.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Move;
  Vector2 position;
  int pointerId = 0;  // 0: left mouse button or first finger
};

// Where a frame's pointer events come from: the window, a script, or a bot.
class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events that happened up to `unscaledTime` (seconds since start).
  virtual void Poll(double unscaledTime, std::vector<PointerEvent>& out) = 0;
  // True once the source wants the program to end (window closed, Escape).
  virtual bool QuitRequested() const { return false; }
};

}  // namespace engine
