#pragma once
#include "utilities/FlagWatcher.h"

namespace Utilities {

// Reports the first rising edge of its lifetime and nothing after it; Init and SetValue do not
// re-arm it.
class OnceFlagWatcher : public FlagWatcher {
 public:
  OnceFlagWatcher();

  void Watch(bool newFlag) override;

 private:
  bool _onceFlagged = false;
};

}  // namespace Utilities
