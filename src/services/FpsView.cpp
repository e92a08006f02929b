/*
 * Smooths frame times and shows them as frames per second. Update passes each unscaled frame time
 * to Step, which moves both averages and, while the overlay is shown, rewrites the text. The
 * averages start at zero, so the first readings run high and settle over later frames.
 */
#include "services/FpsView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Format.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "engine/sdk/UiBlocks.h"
#include "services/SystemService.h"

namespace Orvane::HyperCasual {

void FpsView::Update() { Step(time().unscaledDeltaTime()); }

void FpsView::Awake() {
  engine::UiBlocks::MakeCanvas(gameObject(), kSortingOrder);
  engine::GameObject& obj = engine::UiBlocks::Element(gameObject(), "Text", {0.0f, 1.0f}, {520, 200}, {280, -120});
  label = &engine::UiBlocks::AddText(obj, "", 40.0f, engine::ui::TextAnchor::UpperLeft, engine::Color(0.2f, 1.0f, 0.3f, 1.0f));
  label->SetEnabled(false);
}

void FpsView::Show(SystemService* service) {
  systemService = service;
  textEnabled = true;
  if (label) label->SetEnabled(true);
}

void FpsView::Hide() {
  textEnabled = false;
  if (label) label->SetEnabled(false);
}

// Takes the root to get back to seconds. With the default settings, one 0.1 s frame after a steady
// 60 fps gives about 14.5 here, while the plain average falls only to 48.
float FpsView::SpikeFps() const {
  if (frameTimePowered <= 0.0f) return 0.0f;
  return 1.0f / std::pow(frameTimePowered, 1.0f / spikePower);
}

void FpsView::Step(float dt) {
  const float t = std::clamp(interpolation, 0.0f, 1.0f);
  frameTime += (dt - frameTime) * t;
  frameTimePowered += (std::pow(dt, spikePower) - frameTimePowered) * t;
  // The averages move on while hidden, so a later Show starts from settled figures.
  if (!textEnabled) return;
  char buf[128];
  int w = systemService ? systemService->ScreenWidth() : 0;
  int h = systemService ? systemService->ScreenHeight() : 0;
  std::snprintf(buf, sizeof buf, "AVG: %.1f\nSPK: %.1f\n%dx%d dpi=", AverageFps(), SpikeFps(), w, h);
  text = buf + engine::ToText(systemService ? systemService->ScreenDpi() : 0.0f);
  if (label) label->text = text;
}

}  // namespace Orvane::HyperCasual
