#pragma once
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

// The camera the renderer draws from: a perspective view along the object's +Z. Virtual camera
// rigs move its transform and set its field of view.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.1f;
  float farClipPlane = 200.0f;
  Color backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};

  // Width over height of the target; the renderer keeps it in step with the screen.
  float aspect() const { return aspect_; }
  void SetAspect(float a) { aspect_ = a > 0.0f ? a : 1.0f; }

  Matrix4x4 viewMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

  // Viewport coordinates run 0..1 from the bottom-left; z is the distance along the view axis.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const;
  Ray ViewportPointToRay(Vector2 viewport) const;
  // True when the point lies inside the view frustum.
  bool IsInView(Vector3 world) const;

  // The first active and enabled camera tagged "MainCamera", else the first active and enabled
  // camera, in scene object order. Looks only at the scene's enabled cameras, so it is cheap
  // enough to call per object per frame.
  static Camera* Main(const class Scene& scene);

  void OnEnable() override;
  void OnDisable() override;

 private:
  float aspect_ = 540.0f / 960.0f;
};

}  // namespace engine
