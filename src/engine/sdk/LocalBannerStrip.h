#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class SdkServices;
namespace ui {
class Image;
class RectTransform;
}  // namespace ui

// The local mediation's banner: a strip at the top or bottom centre of the screen, in the
// background colour the game asked for, shown while any banner unit is visible.
class LocalBannerStrip : public Component {
 public:
  static constexpr int kSortingOrder = 19000;  // below full-screen advertisements

  void Bind(SdkServices& services);
  void Update() override;
  bool Showing() const;

 private:
  SdkServices* services_ = nullptr;  // the scene's, which outlives this object
  Ref<GameObject> strip_;
  Ref<ui::Image> background_;
  Ref<ui::RectTransform> rect_;
};

}  // namespace engine
