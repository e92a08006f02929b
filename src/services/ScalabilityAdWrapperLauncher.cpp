/*
 * Instantiates the advertisement wrapper at start, unless a search of the scene already finds one,
 * so several launchers can coexist.
 */
#include "services/ScalabilityAdWrapperLauncher.h"

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "services/ScalabilityAdWrapper.h"

namespace Orvane::HyperCasual {

void ScalabilityAdWrapperLauncher::Start() {
  if (scene().FindObjectOfType<ScalabilityAdWrapper>(true)) return;
  scene().EnsureSystem<engine::Assets>().Instantiate(ScalabilityAdWrapper::kResourcePath);
}

}  // namespace Orvane::HyperCasual
