/*
 * Folds a frame's pointer events into held state, which carries over between frames, and edge
 * flags, which are cleared at each call.
 */
#include "engine/input/Input.h"

namespace engine {

void Input::ApplyFrame(const std::vector<PointerEvent>& events) {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  movedThisFrame_ = false;
  for (const PointerEvent& e : events) {
    if (e.pointerId != 0) continue;  // only the first pointer drives the game
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        // A repeated Down while held makes no new edge and does not ask the UI again, so the claim
        // from the first press stands.
        if (!down_) {
          pressedThisFrame_ = true;
          claimed_ = claim_ && claim_(e.position);
        }
        down_ = true;
        break;
      case PointerEvent::Kind::Move:
        movedThisFrame_ = true;
        break;
      case PointerEvent::Kind::Up:
        if (down_) releasedThisFrame_ = true;
        down_ = false;
        break;
    }
    position_ = e.position;
  }
}

// The order sets the priority: a press and release within one frame reads as Began.
Touch Input::GetTouch(int /*index*/) const {
  Touch t;
  t.position = position_;
  if (pressedThisFrame_)
    t.phase = Touch::Phase::Began;
  else if (releasedThisFrame_)
    t.phase = Touch::Phase::Ended;
  else if (movedThisFrame_)
    t.phase = Touch::Phase::Moved;
  return t;
}

}  // namespace engine
