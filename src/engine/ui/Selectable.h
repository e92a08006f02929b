#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine::ui {

class Graphic;

// What a pointer event hit: the screen position and which part of the control (0 for the
// control itself; widgets with pop-ups number their own parts).
struct PointerData {
  Vector2 position;
  int part = 0;
};

// Base of the controls that react to the pointer. The UI delivers a press to the topmost
// control under the pointer (the graphic hit, or the nearest control above it in the
// hierarchy), the release to the same control, and a click when the release lands on the same
// control and part. The target graphic is tinted by the state.
class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // none: the graphic on the same object
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled, and no canvas group above forbids it.
  bool IsInteractable() const { return interactable && groupsAllow_ && isActiveAndEnabled(); }
  bool isPressed() const { return pressed_; }

  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}

  // Called by the UI while it lays out and dispatches.
  void SetGroupsAllowInteraction(bool allow) { groupsAllow_ = allow; }
  void SetPressed(bool pressed) { pressed_ = pressed; }
  // Brings the look in line with the state (tint, and whatever a control shows on top).
  virtual void RefreshState();

 private:
  bool groupsAllow_ = true;
  bool pressed_ = false;
};

}  // namespace engine::ui
