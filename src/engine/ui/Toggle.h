#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Graphic;

// An on/off switch flipped by a click. `graphic` (a check mark) is shown only while on.
class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerData&) override;
  void RefreshState() override;

 private:
  void ShowGraphic();
  bool isOn_ = false;
};

}  // namespace engine::ui
