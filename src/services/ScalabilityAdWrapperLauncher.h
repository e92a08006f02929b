#pragma once
#include "engine/core/Component.h"

namespace Orvane::HyperCasual {

// Makes sure one ScalabilityAdWrapper exists: creates it from its template when the scene has none.
class ScalabilityAdWrapperLauncher : public engine::Component {
 public:
  void Start() override;
};

}  // namespace Orvane::HyperCasual
