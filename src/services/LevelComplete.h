#pragma once
#include "engine/core/Component.h"

namespace Orvane::HyperCasual {

// A small overlay image that can be shown and hidden; hidden when it starts.
class LevelComplete : public engine::Component {
 public:
  bool imageEnabled = true;
  void Start() override { imageEnabled = false; }
  void Show() { imageEnabled = true; }
  void Hide() { imageEnabled = false; }
};

}  // namespace Orvane::HyperCasual
