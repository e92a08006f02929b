#include "engine/window/Window.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {

bool DriverWasChosen() {
  const char* d = std::getenv("SDL_VIDEODRIVER");
  return d && *d;
}

bool DisplayNamed() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, std::string& error) {
  // Without a display named and no driver asked for, SDL would only probe (and print the
  // probes' complaints) before falling back to an invisible window.
  if (!DriverWasChosen() && !DisplayNamed()) {
    error = "no display available";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display available (") + SDL_GetError() + ")";
    return nullptr;
  }
  // With no display SDL quietly falls back to an invisible offscreen driver; a player asking
  // for a window should hear that there is none instead. Asking for it by name still works.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string name = driver ? driver : "";
  if (!DriverWasChosen() && (name == "offscreen" || name == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display available";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene draws into its own framebuffer
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() + ")";
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  std::unique_ptr<Window> win(new Window());
  win->window_ = w;
  win->context_ = ctx;
  return win;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

float Window::dpi() const {
  int dw = 0, dh = 0, ww = 0, wh = 0;
  DrawableSize(dw, dh);
  WindowSize(ww, wh);
  float density = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
  float ddpi = 0;
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96.0f;
  return ddpi * density;
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

std::string Window::videoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

}  // namespace engine
