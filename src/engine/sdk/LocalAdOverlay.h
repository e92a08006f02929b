#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class LocalAdMediation;
namespace ui {
class Text;
}

// What the local mediation shows while an advertisement is on screen: a full-screen card over
// everything else with a count-down and a close button, as a real full-screen unit looks.
class LocalAdOverlay : public Component {
 public:
  static constexpr int kSortingOrder = 20000;

  void Bind(LocalAdMediation& ads);
  void Update() override;

 private:
  LocalAdMediation* ads_ = nullptr;
  Ref<ui::Text> countdown_;
  Ref<ui::Text> title_;
};

}  // namespace engine
