#include "DuelAutoplayBot.h"

#include "engine/device/Screen.h"

namespace Sandboxes {

using engine::PointerEvent;
using engine::Vector2;

void DuelAutoplayBot::Poll(double unscaledTime, std::vector<PointerEvent>& out) {
  const Vector2 centre{static_cast<float>(screen_.width()) * 0.5f, static_cast<float>(screen_.height()) * 0.5f};
  if (!down_) {
    double wait = changedAt_ == 0.0 ? kStartDelay : kRestTime;
    if (unscaledTime - changedAt_ < wait) return;
    down_ = true;
    changedAt_ = unscaledTime;
    out.push_back({PointerEvent::Kind::Down, centre, 0});
    return;
  }
  if (unscaledTime - changedAt_ >= kHoldTime) {
    down_ = false;
    changedAt_ = unscaledTime;
    out.push_back({PointerEvent::Kind::Up, centre, 0});
    return;
  }
  Vector2 heading = heading_();
  // The same share of the screen along each axis, so the command is the same on every screen shape.
  Vector2 reach{kDragReach * static_cast<float>(screen_.width()), kDragReach * static_cast<float>(screen_.height())};
  out.push_back({PointerEvent::Kind::Move, {centre.x + heading.x * reach.x, centre.y + heading.y * reach.y}, 0});
}

}  // namespace Sandboxes
