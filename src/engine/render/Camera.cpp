/*
 * Builds view and projection matrices from the camera's transform and lens fields, and uses their
 * product to map points between world, viewport and screen. The matrices are computed anew on each
 * call, so a moved transform counts at once. A per-scene registry holds plain pointers, added on
 * enable and removed on disable, and Main picks from it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"

namespace engine {

namespace {

// The scene's cameras between OnEnable and OnDisable, so that finding the main camera does not
// walk every object of the scene.
class EnabledCameras : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
  }
  void Remove(Camera& c) { std::erase(cameras_, &c); }
  const std::vector<Camera*>& cameras() const { return cameras_; }

 private:
  std::vector<Camera*> cameras_;
};

}  // namespace

Matrix4x4 Camera::viewMatrix() const {
  const Transform& t = transform();
  Vector3 eye = t.position();
  return Matrix4x4::LookAtLH(eye, eye + t.forward(), t.up());
}

Matrix4x4 Camera::projectionMatrix() const {
  return Matrix4x4::PerspectiveLH(fieldOfView, aspect_, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector4 clip = viewProjection() * Vector4(world, 1.0f);
  float w = clip.w;
  // Keeps the divide finite for a point level with the eye. The returned z is the unclamped w, so
  // it stays negative behind the camera.
  if (std::fabs(w) < 1e-8f) w = 1e-8f;
  return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, clip.w};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world, int screenWidth, int screenHeight) const {
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(screenWidth), v.y * static_cast<float>(screenHeight), v.z};
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  Matrix4x4 inv = viewProjection().inverse();
  // Maps 0..1 to -1..1, so a viewport x of 0.75 becomes 0.5. The ray starts on the near plane, not
  // at the eye.
  Vector2 ndc{viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f};
  Vector3 nearP = inv.MultiplyPoint({ndc.x, ndc.y, -1.0f});
  Vector3 farP = inv.MultiplyPoint({ndc.x, ndc.y, 1.0f});
  return {nearP, (farP - nearP).normalized()};
}

bool Camera::IsInView(Vector3 world) const {
  Vector3 v = WorldToViewportPoint(world);
  // The z test must stay: dividing by a negative w can bring a point behind the camera into 0..1
  // in x and y.
  return v.z >= nearClipPlane && v.z <= farClipPlane && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

void Camera::OnEnable() { scene().EnsureSystem<EnabledCameras>().Add(*this); }

void Camera::OnDisable() {
  if (auto* registry = scene().GetSystem<EnabledCameras>()) registry->Remove(*this);
}

Camera* Camera::Main(const Scene& scene) {
  const auto* registry = scene.GetSystem<EnabledCameras>();
  if (!registry) return nullptr;
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  // With no b yet, a wins; after that only a lower rank replaces it, so the order of enabling does
  // not matter.
  auto earlier = [](const Camera* a, const Camera* b) { return !b || a->sceneRank() < b->sceneRank(); };
  for (Camera* c : registry->cameras()) {
    // A destroy request takes effect at the end of the phase; the camera is out from the request.
    if (!c->isActiveAndEnabled()) continue;
    if (c->gameObject().CompareTag("MainCamera") && earlier(c, tagged)) tagged = c;
    if (earlier(c, first)) first = c;
  }
  return tagged ? tagged : first;
}

}  // namespace engine
