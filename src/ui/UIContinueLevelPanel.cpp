/*
 * Switches the continue overlay on and off and feeds the gauge's fill rate to its material.
 * ManualStart must come before the first rate, because rates go to the material instance it
 * creates and are dropped while there is none. Showing and hiding touch only the overlay object,
 * so the gauge keeps its last rate across them.
 */
#include "ui/UIContinueLevelPanel.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace Game {

namespace {
constexpr const char* kGageRate = "_GageRate";
}

void UIContinueLevelPanel::ManualStart() {
  engine::ui::Image* gage = _rewardContinueLevelGageImage.Get();
  if (!gage) return;
  // A copy, so the shared material of the layout is never written to.
  _rewardContinueLevelGageMaterialInstance =
      gage->material ? gage->material->Clone() : std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "Gage");
  gage->material = _rewardContinueLevelGageMaterialInstance;
  // Comes after the instance is stored, since the setter writes to that instance only.
  SetWaitCompleteLevelRate(0.0f);
}

void UIContinueLevelPanel::Show() {
  if (engine::GameObject* overlay = _rewardContinueLevelOverlayObj.Get()) overlay->SetActive(true);
}

void UIContinueLevelPanel::Hide() {
  if (engine::GameObject* overlay = _rewardContinueLevelOverlayObj.Get()) overlay->SetActive(false);
}

// The rate is passed on as given, without clamping.
void UIContinueLevelPanel::SetWaitCompleteLevelRate(float rate) {
  if (_rewardContinueLevelGageMaterialInstance) _rewardContinueLevelGageMaterialInstance->SetFloat(kGageRate, rate);
}

bool UIContinueLevelPanel::IsShown() const {
  const engine::GameObject* overlay = _rewardContinueLevelOverlayObj.Get();
  // Asks for the overlay's own switch, the one Show and Hide set; a missing overlay counts as not
  // shown.
  return overlay && overlay->activeSelf();
}

}  // namespace Game
