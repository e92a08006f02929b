#include "engine/render/RenderSettings.h"

namespace engine {

void RenderSettings::RefreshEnvironmentLighting() {
  if (ambientMode != AmbientMode::Skybox || !skybox || skybox->shader != ShaderKind::Sky) return;
  // A surface sees half the sky dome, so its light is a blend towards the horizon.
  Color horizon = skybox->GetColor("_HorizonColor", {0.7f, 0.75f, 0.8f, 1});
  ambientSkyColor = Color::Lerp(horizon, skybox->GetColor("_TopColor", {0.3f, 0.5f, 0.85f, 1}), 0.6f);
  ambientEquatorColor = horizon;
  ambientGroundColor = Color::Lerp(horizon, skybox->GetColor("_BottomColor", {0.3f, 0.28f, 0.25f, 1}), 0.6f);
}

std::shared_ptr<Material> RenderSettings::CreateGradientSky(Color top, Color horizon, Color bottom, float exponent) {
  auto m = std::make_shared<Material>(ShaderKind::Sky, "GradientSky");
  m->SetColor("_TopColor", top);
  m->SetColor("_HorizonColor", horizon);
  m->SetColor("_BottomColor", bottom);
  m->SetFloat("_Exponent", exponent);
  return m;
}

}  // namespace engine
