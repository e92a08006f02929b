#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class LocalAdMediation;
namespace ui {
class Text;
}

// The mediation SDK's debugger on the desktop: the SDK's state and its ad units, refreshed
// every frame, with a close button.
class LocalDebuggerCard : public Component {
 public:
  static constexpr int kSortingOrder = 27000;
  void Bind(LocalAdMediation& ads);
  void Update() override;

 private:
  LocalAdMediation* ads_ = nullptr;
  Ref<ui::Text> text_;
};

}  // namespace engine
