/*
 * Instantiates the kit from its resource path on start, unless the scene search already finds a
 * CpiTestKit.
 */
#include "services/CpiTestKitLauncher.h"

#include "engine/assets/Assets.h"
#include "engine/core/Scene.h"
#include "services/CpiTestKit.h"

namespace Orvane::HyperCasual {

void CpiTestKitLauncher::Start() {
  if (scene().FindObjectOfType<CpiTestKit>(true)) return;
  scene().EnsureSystem<engine::Assets>().Instantiate(CpiTestKit::kResourcePath);
}

}  // namespace Orvane::HyperCasual
