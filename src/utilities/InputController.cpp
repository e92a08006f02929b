/*
 * Turns the first touch into press, hold, release and drag values, one sample per
 * ManualFixedUpdate call. ReadTouch sets the held state and position, which are then compared with
 * the previous sample. Press and release each last one sample.
 */
#include "utilities/InputController.h"

#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"

namespace Game {

InputController::InputController(engine::Scene& scene)
    : _input(scene.EnsureSystem<engine::Input>()), _screen(scene.EnsureSystem<engine::Screen>()) {}

void InputController::ManualFixedUpdate() {
  // Saved before ReadTouch overwrites it, as the drag delta needs the previous position.
  const engine::Vector3 oldPosition = _inputPosition;
  ReadTouch();

  _isPressed = _isDown && !PrevIsDown;
  // PrevIsUp starts false, so without _isUpdateOnce an untouched first sample would count as a
  // release.
  _isReleased = _isUp && !PrevIsUp && _isUpdateOnce;
  _isMove = _isDown && !_isPressed;
  PrevIsDown = _isDown;
  PrevIsUp = _isUp;
  _isUpdateOnce = true;

  const bool dragging = _isDown && !_isPressed;
  if (!dragging) {
    _deltaInputPosition = engine::Vector3::zero();
    // The press sample sets the drag's origin; its own deltas stay zero, so the jump from the last
    // touch is not taken for movement.
    if (_isPressed) _pressedPosition = _inputPosition;
    _diffPressedInputPosition = engine::Vector3::zero();
    _direction = engine::Vector3::zero();
    _inputForwardAxis = 0.0f;
    _inputRightAxis = 0.0f;
  } else {
    _beforeInputPosition = oldPosition;
    _deltaInputPosition = _inputPosition - oldPosition;
    _diffPressedInputPosition = _inputPosition - _pressedPosition;
    _direction = _diffPressedInputPosition.normalized();
    _deltaDirection = _deltaInputPosition.normalized();
    // Just a sign: zero counts as positive, so a level drag to the left gives forward 1 and right
    // -1.
    _inputForwardAxis = _direction.y >= 0.0f ? 1.0f : -1.0f;
    _inputRightAxis = _direction.x >= 0.0f ? 1.0f : -1.0f;
  }

  const float width = static_cast<float>(_screen.width());
  const float height = static_cast<float>(_screen.height());
  _deltaInputPositionNormalizedScreen = {_deltaInputPosition.x / width, _deltaInputPosition.y / height, 0.0f};
  _diffPressedInputPositionNormalizedScreen = {_diffPressedInputPosition.x / width, _diffPressedInputPosition.y / height, 0.0f};
}

// The step in which the finger lifts still counts as held; the release shows in the next step.
// A press that began on a button or panel of the screen UI is the UI's and is not read here.
void InputController::ReadTouch() {
  _isDown = false;
  _isUp = true;
  if (_input.touchCount() == 0 || _input.pressClaimedByUI()) return;
  const engine::Touch touch = _input.GetTouch(0);
  UpdateInputPosition({touch.position.x, touch.position.y, 0.0f});
  _isDown = true;
  _isUp = false;
}

void InputController::UpdateInputPosition(engine::Vector3 p) {
  const float width = static_cast<float>(_screen.width());
  const float height = static_cast<float>(_screen.height());
  _inputPosition = p;
  _normalizedInputPosition = {p.x / width, p.y / height, p.z};
  // Maps the screen to -1..1: x 270 on a width of 1080 gives 0.25 above and -0.5 here.
  _normalizedCentroidInputPosition = {p.x / width * 2.0f - 1.0f, p.y / height * 2.0f - 1.0f, p.z};
}

}  // namespace Game
