/*
 * Mirrors the mediation's banner state on one strip, which is built once and then switched on and
 * off. Bind creates it at the bottom centre; Update looks for a visible banner and copies its
 * colour and position. When several units are visible, the first in the container's order is the
 * one shown.
 */
#include "engine/sdk/LocalBannerStrip.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sdk/UiBlocks.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// A phone banner is 320 x 50 points; the canvas is 1080 units wide.
constexpr Vector2 kBannerSize{960.0f, 150.0f};
}  // namespace

void LocalBannerStrip::Bind(SdkServices& services) {
  services_ = &services;
  GameObject& root = gameObject();
  UiBlocks::MakeCanvas(root, kSortingOrder);
  GameObject& strip = UiBlocks::Element(root, "Banner", {0.5f, 0.0f}, kBannerSize, {0, kBannerSize.y * 0.5f});
  background_ = &UiBlocks::AddImage(strip, Color(1, 1, 1, 0.8f));
  UiBlocks::AddText(UiBlocks::Element(strip, "Label"), "Advertisement", 44.0f, ui::TextAnchor::MiddleCenter,
                    Color(0.25f, 0.25f, 0.3f, 1.0f));
  rect_ = strip.GetComponent<ui::RectTransform>();
  strip_ = &strip;
  Update();
}

bool LocalBannerStrip::Showing() const { return strip_ && strip_->activeSelf(); }

void LocalBannerStrip::Update() {
  if (!services_ || !strip_) return;
  // The simulators can be replaced by a new configuration, so they are asked for every frame.
  const LocalAdMediation::Banner* shown = nullptr;
  for (const auto& [unit, banner] : services_->localAds().banners())
    if (banner.visible) {
      shown = &banner;
      break;
    }
  // Only the child strip is switched off. This component sits on the root, so it goes on being
  // updated and can show the strip again.
  strip_->SetActive(shown != nullptr);
  if (!shown) return;
  if (ui::Image* image = background_.Get()) image->color = Color(shown->color[0], shown->color[1], shown->color[2], shown->color[3]);
  if (ui::RectTransform* rect = rect_.Get()) {
    const bool top = shown->position == BannerPosition::TopCenter;
    // The anchor lies on the screen edge, so the offset moves the strip inwards by half its height
    // of 150: -75 at the top, +75 at the bottom.
    rect->Pin({0.5f, top ? 1.0f : 0.0f}, kBannerSize, {0, (top ? -0.5f : 0.5f) * kBannerSize.y});
  }
}

}  // namespace engine
