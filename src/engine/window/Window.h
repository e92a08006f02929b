#pragma once
#include <memory>
#include <string>

namespace engine {

// The desktop window with its OpenGL 3.3 core context (SDL2). Resizable and aware of
// high-density displays: the drawable size in pixels may exceed the window size in points.
class Window {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  // Opens the window. Returns null with a one-line reason when there is no display to open it
  // on (then the game suggests --headless) or no suitable GL context.
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawing area in pixels, and of the window in the desktop's points.
  void DrawableSize(int& width, int& height) const;
  void WindowSize(int& width, int& height) const;
  // Pixels per inch of the display, scaled with the drawable-to-window ratio.
  float dpi() const;
  void Swap();
  // "x11", "wayland", "offscreen", ...
  std::string videoDriver() const;
  void* nativeHandle() const { return window_; }

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
};

}  // namespace engine
