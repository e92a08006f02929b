/*
 * Latches once the base class reports a rising edge; from then on Watch holds the state at false
 * whatever it is given.
 */
#include "utilities/OnceFlagWatcher.h"

namespace Utilities {

OnceFlagWatcher::OnceFlagWatcher() : FlagWatcher(false, true) {}

void OnceFlagWatcher::Watch(bool newFlag) {
  if (_onceFlagged) {
    _prevFlag = false;
    _currentFlag = false;
    _flagged = false;
    return;
  }
  FlagWatcher::Watch(newFlag);
  if (_flagged) _onceFlagged = true;
}

}  // namespace Utilities
