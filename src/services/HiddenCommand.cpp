/*
 * Turns each new press into a grid digit, keeps the latest ones in a window as long as the
 * password, and calls onMatch when the two are equal.
 */
#include "services/HiddenCommand.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"

namespace Orvane::HyperCasual {

void HiddenCommand::Awake() {
  // An empty code becomes nine blanks, which no tap can type.
  if (password.empty()) password = std::string(9, ' ');
  word = std::string(password.size(), ' ');
}

void HiddenCommand::Update() {
  auto* input = scene().GetSystem<engine::Input>();
  if (!input) return;
  const engine::Screen& screen = scene().EnsureSystem<engine::Screen>();
  engine::Vector2 p = input->mousePosition();
  ProcessPointer(input->GetMouseButton(0), p.x, p.y, static_cast<float>(screen.width()), static_cast<float>(screen.height()));
}

void HiddenCommand::ProcessPointer(bool pressed, float x, float y, float screenWidth, float screenHeight) {
  if (pressed && !down && screenWidth > 0.0f && screenHeight > 0.0f && !word.empty()) {
    // On a 1080 x 1920 screen a tap at (800, 100) gives column 2 and row 0, so digit 3. An x of
    // 1080 gives column 3 and is ignored.
    const int column = static_cast<int>(std::floor(x * 3.0f / screenWidth));
    const int row = static_cast<int>(std::floor(y * 3.0f / screenHeight));
    if (column >= 0 && column <= 2 && row >= 0 && row <= 2) {
      word = word.substr(1) + static_cast<char>('1' + column + 3 * row);
      if (word == password && onMatch) onMatch();
    }
  }
  // Stored on every pass, so a held pointer counts as one tap at most.
  down = pressed;
}

}  // namespace Orvane::HyperCasual
