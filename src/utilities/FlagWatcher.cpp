/*
 * Compares each watched value with the one before it; SetValue overwrites both, so setting a value
 * reports no edge.
 */
#include "utilities/FlagWatcher.h"

namespace Utilities {

FlagWatcher::FlagWatcher(bool initialFlag, bool isOnlyTrue)
    : _prevFlag(initialFlag), _currentFlag(initialFlag), _isOnlyTrue(isOnlyTrue), _initialFlag(initialFlag) {}

void FlagWatcher::Init() { SetValue(_initialFlag); }

void FlagWatcher::SetValue(bool flag) {
  _prevFlag = flag;
  _currentFlag = flag;
  _flagged = false;
}

void FlagWatcher::Watch(bool newFlag) {
  _prevFlag = _currentFlag;
  _currentFlag = newFlag;
  bool changed = newFlag != _prevFlag;
  // From false, watching true, true, false flags the first and last, or just the first with
  // _isOnlyTrue.
  _flagged = _isOnlyTrue ? (newFlag && changed) : changed;
}

}  // namespace Utilities
