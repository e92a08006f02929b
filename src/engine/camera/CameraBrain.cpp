/*
 * Picks the virtual camera to show each update and moves this object, and its Camera if it has
 * one, to that view, blending when the choice changes. UpdateBrain selects the winner, asks
 * BlendBetween how to get there, and mixes the old and new states. The result goes to Apply, which
 * stores it in output_ so that a later blend can start from what was last shown.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace engine {

bool CameraBrain::IsLive(const VirtualCamera& vcam) const {
  // A camera being blended away from is live only while its state is still being read, not once
  // the blend runs from a frozen view.
  return active_ == &vcam || (blending_ && !fromFrozen_ && blendFrom_ == &vcam);
}

CameraBlendDefinition CameraBrain::BlendBetween(const VirtualCamera* from, const VirtualCamera& to) const {
  const std::string fromName = from ? from->gameObject().name() : std::string();
  const std::string& toName = to.gameObject().name();
  // The most specific match wins: both names, then either one, then any to any.
  const CustomCameraBlend* best = nullptr;
  int bestScore = -1;
  for (const CustomCameraBlend& c : customBlends) {
    bool fromOk = c.from == "*" || c.from == fromName;
    bool toOk = c.to == "*" || c.to == toName;
    if (!fromOk || !toOk) continue;
    // Both names score 3, only from 2, only to 1 and a pure wildcard 0, which still beats the
    // initial -1. On equal scores the rule listed first wins.
    int score = (c.from != "*" ? 2 : 0) + (c.to != "*" ? 1 : 0);
    if (score > bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  return best ? best->blend : defaultBlend;
}

void CameraBrain::UpdateBrain(float deltaTime, const std::vector<VirtualCamera*>& candidates) {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : candidates) {
    if (!v || !v->isActiveAndEnabled()) continue;
    // Higher priority wins, and among equals the one with the later activation stamp.
    if (!best || v->priority > best->priority ||
        (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
      best = v;
  }
  // With no usable camera the last view stays, and a running blend does not advance.
  if (!best) return;

  VirtualCamera* current = active_.Get();
  if (best != current) {
    CameraBlendDefinition def = BlendBetween(current, *best);
    if (!hasOutput_ || def.IsCut()) {
      blending_ = false;
    } else {
      // An interrupted blend, or a camera that went away, continues from what is on screen.
      fromFrozen_ = blending_ || !current;
      frozenFrom_ = output_;
      blendFrom_ = fromFrozen_ ? nullptr : current;
      blending_ = true;
      elapsed_ = 0.0f;
      blend_ = def;
    }
    active_ = best;
  }

  CameraState out = best->state();
  if (blending_) {
    elapsed_ += deltaTime;
    if (!fromFrozen_ && !blendFrom_) {
      fromFrozen_ = true;  // the camera we blend from was removed mid-blend
    }
    const CameraState& from = fromFrozen_ ? frozenFrom_ : blendFrom_->state();
    // Saves the moving source's state each update, so if that camera disappears the blend goes on
    // from its last known view.
    if (!fromFrozen_) frozenFrom_ = from;
    out = CameraState::Lerp(from, out, blend_.Evaluate(elapsed_));
    // The weight has reached 1 by now, so the output already equals the new camera's state and
    // ending the blend causes no jump.
    if (elapsed_ >= blend_.time) {
      blending_ = false;
      blendFrom_.Reset();
    }
  }
  Apply(out);
}

void CameraBrain::Apply(const CameraState& state) {
  output_ = state;
  hasOutput_ = true;
  transform().SetPositionAndRotation(state.position, state.rotation);
  if (Camera* camera = GetComponent<Camera>()) {
    camera->fieldOfView = state.lens.fieldOfView;
    camera->nearClipPlane = state.lens.nearClipPlane;
    camera->farClipPlane = state.lens.farClipPlane;
  }
}

void CameraBrain::OnEnable() { scene().EnsureSystem<CameraSystem>().Add(*this); }
void CameraBrain::OnDisable() {
  if (auto* system = scene().GetSystem<CameraSystem>()) system->Remove(*this);
}

}  // namespace engine
