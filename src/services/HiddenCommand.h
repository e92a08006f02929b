#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Orvane::HyperCasual {

// A tap code on a 3 x 3 grid of the screen (bottom-left is 1, bottom-right 3, top-right 9).
// It only watches the pointer and never takes input away from anything else.
class HiddenCommand : public engine::Component {
 public:
  // ---- authored ----
  std::string password;
  std::function<void()> onMatch;

  void Awake() override;
  void Update() override;
  // One input pass: the pointer's state and position in pixels, y measured from the bottom.
  void ProcessPointer(bool pressed, float x, float y, float screenWidth, float screenHeight);
  const std::string& Word() const { return word; }

 private:
  std::string word;
  bool down = false;
};

}  // namespace Orvane::HyperCasual
