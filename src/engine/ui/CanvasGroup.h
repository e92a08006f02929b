#pragma once
#include "engine/core/Component.h"

namespace engine::ui {

// Fades and locks a whole branch of the UI: alpha multiplies the alpha of every graphic below
// (nested groups multiply too, unless one ignores its parents); with interactable off nothing
// below reacts, and with blocksRaycasts off the pointer passes through to what lies beneath.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine::ui
