#pragma once

namespace Utilities {

// Edge detector on a boolean: reports every change, or only rising edges with isOnlyTrue. A
// report lasts until the next Watch.
class FlagWatcher {
 public:
  FlagWatcher(bool initialFlag, bool isOnlyTrue);
  virtual ~FlagWatcher() = default;

  bool IsFlagged() const { return _flagged; }
  bool CurrentFlag() const { return _currentFlag; }

  void Init();
  void SetValue(bool flag);
  virtual void Watch(bool newFlag);

 protected:
  bool _prevFlag;
  bool _currentFlag;
  bool _flagged = false;
  bool _isOnlyTrue;
  bool _initialFlag;
};

}  // namespace Utilities
