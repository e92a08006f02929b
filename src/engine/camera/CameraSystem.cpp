#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
  for (const auto& r : list)
    if (r == &item) return;
  list.emplace_back(&item);
}
template <class T>
void RemoveAndPrune(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [&](const Ref<T>& r) { return !r || r == &item; });
}
}  // namespace

void CameraSystem::Add(VirtualCamera& vcam) { AddOnce(vcams_, vcam); }
void CameraSystem::Remove(VirtualCamera& vcam) { RemoveAndPrune(vcams_, vcam); }
void CameraSystem::Add(CameraBrain& brain) { AddOnce(brains_, brain); }
void CameraSystem::Remove(CameraBrain& brain) { RemoveAndPrune(brains_, brain); }

std::vector<VirtualCamera*> CameraSystem::virtualCameras() const {
  std::vector<VirtualCamera*> out;
  for (const auto& v : vcams_)
    if (VirtualCamera* p = v.Get()) out.push_back(p);
  return out;
}

void CameraSystem::AfterLateUpdate() {
  std::erase_if(vcams_, [](const Ref<VirtualCamera>& r) { return !r; });
  std::erase_if(brains_, [](const Ref<CameraBrain>& r) { return !r; });
  if (brains_.empty()) return;
  // Virtual cameras frame for the first brain's camera and clock; one brain is the usual case.
  CameraBrain& lead = *brains_.front();
  const Time& time = scene().time();
  const float dt = lead.ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime();
  // Framed for the screen the game lays out for, whether or not a frame is drawn: what the
  // cameras look at must not depend on a picture being taken.
  const Camera* camera = lead.GetComponent<Camera>();
  float aspect = camera ? camera->aspect() : 16.0f / 9.0f;
  if (const Screen* screen = scene().GetSystem<Screen>(); screen && screen->width() > 0 && screen->height() > 0)
    aspect = static_cast<float>(screen->width()) / static_cast<float>(screen->height());

  std::vector<VirtualCamera*> vcams = virtualCameras();
  for (VirtualCamera* v : vcams)
    if (v->isActiveAndEnabled()) v->UpdateState(dt, aspect);
  std::vector<Ref<CameraBrain>> brains = brains_;
  for (const auto& b : brains)
    if (CameraBrain* brain = b.Get(); brain && brain->isActiveAndEnabled())
      brain->UpdateBrain(brain->ignoreTimeScale ? time.unscaledDeltaTime() : time.deltaTime(), vcams);
}

}  // namespace engine
