/*
 * Shows a fighter's mood by swapping the main texture of the face material. Awake finds the head,
 * the material and the pictures, and Start then puts on the default face, so the pictures are
 * loaded before the first change. Every change goes through ChangeFacialExpression, which also
 * starts or drops the timer that Update runs to end a damaged face.
 */
#include "game/fighters/FacialExpressionController.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextureFile.h"
#include "voxel/DestructibleVoxelProxyBlockHead.h"

namespace MeshVoxelization {
namespace {

// Used for the warning text only; the empty return covers a value outside the enumeration.
const char* NameOf(FacialExpressionTypes type) {
  switch (type) {
    case FacialExpressionTypes::Default: return "Default";
    case FacialExpressionTypes::Damaged: return "Damaged";
    case FacialExpressionTypes::Dead: return "Dead";
  }
  return "";
}

}  // namespace

void FacialExpressionController::Awake() {
  if (!_destructibleVoxelProxyBlockHead) _destructibleVoxelProxyBlockHead = GetComponentInParent<DestructibleVoxelProxyBlockHead>();
  _initialLocalRotation = transform().localRotation();
  if (engine::MeshRenderer* renderer = _faceMeshRenderer.Get()) _facialExpressionMaterialInstance = &renderer->material();
  LoadTextures();
}

void FacialExpressionController::LoadTextures() {
  engine::Assets& assets = scene().EnsureSystem<engine::Assets>();
  for (FacialExpressionInfo& info : _facialExpressionInfos) {
    // A picture handed in directly wins over the path. A failed load is logged and leaves Texture
    // null, and the loop goes on to the other faces.
    if (info.Texture || info.FacialExpressionTexture.empty()) continue;
    auto file = assets.Resolve(info.FacialExpressionTexture, ".png");
    if (!file) {
      engine::Log::Error("[FacialExpressionController] face picture not found: " + info.FacialExpressionTexture);
      continue;
    }
    std::string error;
    info.Texture = engine::LoadTextureFile(*file, error);
    if (!info.Texture) engine::Log::Error("[FacialExpressionController] " + error);
  }
}

void FacialExpressionController::Start() { ChangeDefaultFacialExpression(); }

void FacialExpressionController::Update() {
  DestructibleVoxelProxyBlockHead* head = _destructibleVoxelProxyBlockHead.Get();
  if (head && head->IsBroken()) {
    // Runs on every frame once the head is broken; after the first, the call returns early because
    // the face is already Dead.
    ChangeDeadFacialExpression();
    return;
  }
  if (!_autoChangeDefaultFacialExpressionTimer) return;
  bool completed = false;
  // The callback only sets a flag. Changing the face from inside it would destroy the timer while
  // its own ManualUpdate is still running.
  _autoChangeDefaultFacialExpressionTimer->ManualUpdate({}, [&] { completed = true; });
  if (!completed) return;
  _autoChangeDefaultFacialExpressionTimer.reset();
  ChangeDefaultFacialExpression();
}

void FacialExpressionController::ChangeFacialExpression(FacialExpressionTypes type) {
  // A dead fighter keeps its dead face whatever hits it afterwards.
  if (_currentFacialType == FacialExpressionTypes::Dead) return;

  // Set before the picture is looked up, so Dead is final even when no dead face was authored.
  _currentFacialType = type;
  if (type == FacialExpressionTypes::Damaged) {
    // Each blow starts the countdown back to the default face afresh.
    if (!_autoChangeDefaultFacialExpressionTimer)
      _autoChangeDefaultFacialExpressionTimer = std::make_unique<Utilities::Timer>(time(), 0.0f);
    // Read anew at each blow, so a changed duration counts from the next one.
    _autoChangeDefaultFacialExpressionTimer->SetDuration(_autoChangeDefaultFacialExpressionDuration);
    _autoChangeDefaultFacialExpressionTimer->Start();
  } else {
    _autoChangeDefaultFacialExpressionTimer.reset();
  }

  for (const FacialExpressionInfo& info : _facialExpressionInfos) {
    if (info.FacialExpressionType != type) continue;
    // The first entry of the type decides. If its picture is missing, the type has changed but the
    // old picture stays, without a warning here.
    if (_facialExpressionMaterialInstance && info.Texture) _facialExpressionMaterialInstance->SetMainTexture(info.Texture);
    return;
  }
  engine::Log::Warning(std::string("[FacialExpressionController] no ") + NameOf(type) + " face" +
                       " on " + gameObject().name());
}

}  // namespace MeshVoxelization
