/*
 * Turns the authored colours and exponent into a gradient sky material on each call.
 */
#include "game/flow/SkyboxAsset.h"

#include "engine/render/RenderSettings.h"

namespace Game {

std::shared_ptr<engine::Material> SkyboxAsset::CreateMaterial() const {
  return engine::RenderSettings::CreateGradientSky(TopColor, HorizonColor, BottomColor, Exponent);
}

}  // namespace Game
