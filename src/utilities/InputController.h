#pragma once
#include "engine/math/Vector.h"

namespace engine {
class Input;
class Scene;
class Screen;
}  // namespace engine

namespace Game {

// The first finger (or the left mouse button) as per-physics-step facts: held, just pressed,
// just released, where, how far since the last step and since the press, and which way. Its
// owner samples it once per physics step; everything read in a frame reflects the last step.
class InputController {
 public:
  // Reads the scene's pointer state and screen size.
  explicit InputController(engine::Scene& scene);

  // One sample of the pointer.
  void ManualFixedUpdate();

  bool IsDown() const { return _isDown; }
  bool IsUp() const { return _isUp; }
  bool IsPressed() const { return _isPressed; }
  bool IsReleased() const { return _isReleased; }
  bool IsMove() const { return _isMove; }
  engine::Vector3 InputPosition() const { return _inputPosition; }
  engine::Vector3 NormalizedInputPosition() const { return _normalizedInputPosition; }
  engine::Vector3 NormalizedCentroidInputPosition() const { return _normalizedCentroidInputPosition; }
  engine::Vector3 PressedPosition() const { return _pressedPosition; }
  engine::Vector3 BeforeInputPosition() const { return _beforeInputPosition; }
  engine::Vector3 DeltaInputPosition() const { return _deltaInputPosition; }
  engine::Vector3 DeltaInputPositionNormalizedScreen() const { return _deltaInputPositionNormalizedScreen; }
  engine::Vector3 DiffPressedInputPosition() const { return _diffPressedInputPosition; }
  engine::Vector3 DiffPressedInputPositionNormalizedScreen() const { return _diffPressedInputPositionNormalizedScreen; }
  engine::Vector3 Direction() const { return _direction; }
  engine::Vector3 DeltaDirection() const { return _deltaDirection; }
  float InputForwardAxis() const { return _inputForwardAxis; }
  float InputRightAxis() const { return _inputRightAxis; }

 private:
  void ReadTouch();
  void UpdateInputPosition(engine::Vector3 p);

  const engine::Input& _input;
  const engine::Screen& _screen;

  bool _isDown = false;
  bool _isUp = false;
  bool _isPressed = false;
  bool _isReleased = false;
  bool _isMove = false;
  engine::Vector3 _inputPosition;
  engine::Vector3 _normalizedInputPosition{0.5f, 0.5f, 0.5f};
  engine::Vector3 _normalizedCentroidInputPosition;
  engine::Vector3 _pressedPosition;
  engine::Vector3 _beforeInputPosition;
  engine::Vector3 _deltaInputPosition;
  engine::Vector3 _deltaInputPositionNormalizedScreen;
  engine::Vector3 _diffPressedInputPosition;
  engine::Vector3 _diffPressedInputPositionNormalizedScreen;
  engine::Vector3 _direction;
  engine::Vector3 _deltaDirection;
  float _inputForwardAxis = 0.0f;
  float _inputRightAxis = 0.0f;

  bool PrevIsDown = false;
  bool PrevIsUp = false;
  bool _isUpdateOnce = false;
};

}  // namespace Game
