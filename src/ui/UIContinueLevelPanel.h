#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Material;
namespace ui {
class Image;
}
}  // namespace engine

namespace Game {

// The continue offer: an overlay with a countdown gauge whose shader draws the fill from the
// material's "_GageRate".
class UIContinueLevelPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _rewardContinueLevelOverlayObj;
  engine::Ref<engine::ui::Image> _rewardContinueLevelGageImage;

  // Gives the gauge a material of its own and empties it.
  void ManualStart();
  void Show();
  void Hide();
  void SetWaitCompleteLevelRate(float rate);

  bool IsShown() const;
  const engine::Material* GageMaterial() const { return _rewardContinueLevelGageMaterialInstance.get(); }

 private:
  std::shared_ptr<engine::Material> _rewardContinueLevelGageMaterialInstance;
};

}  // namespace Game
