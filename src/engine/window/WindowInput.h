#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/InputSource.h"

namespace engine {

class Window;
class Screen;

// Turns the window's SDL events into pointer events: the left mouse button or the first finger
// is pointer 0, further fingers count up from 1. Positions are drawable pixels from the
// bottom-left corner. The copies SDL makes of touches as mouse events (and of mouse clicks as
// touches) are dropped, so a tap counts once. Closing the window or Escape asks to quit; a
// resize keeps the Screen current.
class WindowInput : public InputSource {
 public:
  explicit WindowInput(Window& window) : window_(window) {}

  void AttachScreen(Screen* screen);
  // Pointer events from elsewhere (an input script) while the window keeps handling closing,
  // Escape and resizes; its own mouse and touch events are then ignored.
  void SetPointerSource(InputSource* source) { pointerSource_ = source; }
  void Poll(double unscaledTime, std::vector<PointerEvent>& out) override;
  bool QuitRequested() const override;

  // Translates one SDL event (an SDL_Event*); public so tests can feed events directly.
  void Handle(const void* sdlEvent, std::vector<PointerEvent>& out);

 private:
  void RefreshScreen();
  int PointerForFinger(std::int64_t finger, bool down);

  Window& window_;
  Screen* screen_ = nullptr;
  InputSource* pointerSource_ = nullptr;
  bool quit_ = false;
  std::vector<std::int64_t> fingers_;  // slot index = pointer id; -1 = free
};

}  // namespace engine
