#pragma once
#include <functional>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/input/InputSource.h"

namespace engine {

struct Touch {
  enum class Phase { Began, Moved, Stationary, Ended };
  int fingerId = 0;
  Vector2 position;
  Phase phase = Phase::Stationary;
};

// The pointer state the game reads this frame. The frame loop feeds it once per frame before
// any physics step; "down" and "up" edges last for that whole frame.
class Input : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;

  void ApplyFrame(const std::vector<PointerEvent>& events);

  // Button 0 is the left mouse button or the first finger.
  bool GetMouseButton(int button) const { return button == 0 && down_; }
  bool GetMouseButtonDown(int button) const { return button == 0 && pressedThisFrame_; }
  bool GetMouseButtonUp(int button) const { return button == 0 && releasedThisFrame_; }
  Vector2 mousePosition() const { return position_; }
  int touchCount() const { return down_ || releasedThisFrame_ ? 1 : 0; }
  Touch GetTouch(int index) const;

  // Tells whether the screen UI takes a press at a screen position (a control or panel lies
  // there); installed by the UI. Such a press still reaches the UI's controls, but the game's own
  // reading of the pointer leaves it out: a tap on a button is not a touch of the arena.
  void SetPressClaim(std::function<bool(Vector2)> claim) { claim_ = std::move(claim); }
  // The press held now, or released this frame, began on the screen UI.
  bool pressClaimedByUI() const { return claimed_; }

 private:
  bool down_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
  bool movedThisFrame_ = false;
  Vector2 position_;
  std::function<bool(Vector2)> claim_;
  bool claimed_ = false;
};

}  // namespace engine
