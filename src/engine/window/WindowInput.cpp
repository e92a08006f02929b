/*
 * Drains the SDL queue and translates it into pointer events, quit requests and screen updates.
 * Poll feeds each event to Handle, which converts positions to drawable pixels and asks
 * PointerForFinger for a stable id per finger. With a pointer source set, the queue is still
 * drained but the pointer events come from that source.
 */
#include "engine/window/WindowInput.h"

#include <SDL.h>

#include <algorithm>

#include "engine/device/Screen.h"
#include "engine/window/Window.h"

namespace engine {

void WindowInput::AttachScreen(Screen* screen) {
  screen_ = screen;
  RefreshScreen();
}

void WindowInput::RefreshScreen() {
  // Resizes can arrive while no Screen is attached; AttachScreen catches up by calling this
  // itself.
  if (!screen_) return;
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  screen_->Set(w, h, window_.dpi());
}

int WindowInput::PointerForFinger(std::int64_t finger, bool down) {
  auto it = std::find(fingers_.begin(), fingers_.end(), finger);
  if (it != fingers_.end()) return static_cast<int>(it - fingers_.begin());
  // A move or release of a finger with no slot has no press to belong to, so the caller drops it.
  if (!down) return -1;
  // The lowest free slot: the first finger on the glass is always pointer 0.
  it = std::find(fingers_.begin(), fingers_.end(), -1);
  // With two fingers on slots 0 and 1, lifting the first frees slot 0 for the next finger while
  // the other keeps id 1.
  if (it != fingers_.end()) {
    *it = finger;
    return static_cast<int>(it - fingers_.begin());
  }
  fingers_.push_back(finger);
  return static_cast<int>(fingers_.size() - 1);
}

void WindowInput::Poll(double unscaledTime, std::vector<PointerEvent>& out) {
  SDL_Event e;
  if (!pointerSource_) {
    while (SDL_PollEvent(&e)) Handle(&e, out);
    return;
  }
  // The window's events must still pass through Handle for quitting and resizing; only their
  // pointer output is thrown away.
  std::vector<PointerEvent> ignored;
  while (SDL_PollEvent(&e)) Handle(&e, ignored);
  pointerSource_->Poll(unscaledTime, out);
}

bool WindowInput::QuitRequested() const { return quit_ || (pointerSource_ && pointerSource_->QuitRequested()); }

void WindowInput::Handle(const void* event, std::vector<PointerEvent>& out) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(event);
  int dw = 0, dh = 0, ww = 0, wh = 0;
  window_.DrawableSize(dw, dh);
  window_.WindowSize(ww, wh);
  float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
  auto fromWindow = [&](int x, int y) {
    // Aims at the pixel's centre and flips y, as SDL counts from the top. In a 540 x 960 window
    // with a 1080 x 1920 drawable, point (0, 0) becomes (1, 1919).
    return Vector2{(static_cast<float>(x) + 0.5f) * sx, static_cast<float>(dh) - (static_cast<float>(y) + 0.5f) * sy};
  };
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) RefreshScreen();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      out.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                     fromWindow(e.button.x, e.button.y), 0});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      out.push_back({PointerEvent::Kind::Move, fromWindow(e.motion.x, e.motion.y), 0});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse click echoed as a touch
      bool down = e.type == SDL_FINGERDOWN;
      int id = PointerForFinger(static_cast<std::int64_t>(e.tfinger.fingerId), down);
      if (id < 0) break;
      // SDL gives finger positions as shares of the window, so they scale by the drawable size
      // directly: y 0.25 of 1920 pixels becomes 1440 from the bottom.
      Vector2 p{e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh)};
      PointerEvent::Kind kind = down ? PointerEvent::Kind::Down
                                : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                         : PointerEvent::Kind::Move;
      out.push_back({kind, p, id});
      // The slot is freed only after the release went out under its id.
      if (e.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(id)] = -1;
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
