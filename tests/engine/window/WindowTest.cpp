/*
 * Drives the SDL window layer with hand-made events and presents small scenes. The input tests
 * build SDL_Event values and hand them to a WindowInput, directly through Handle or through SDL's
 * queue and Poll, then read the pointer events it appended and its quit flag. The presenter tests
 * pass a scene to Present and look at the capture state and the files in a temporary folder. Tests
 * of the fixture share one window, so its size is set again before each of them.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Overlay.h"
#include "engine/window/OffscreenPresenter.h"
#include "engine/window/Window.h"
#include "engine/window/WindowInput.h"
#include "engine/window/WindowPresenter.h"

namespace engine {
namespace {

// These run on SDL's offscreen video driver (ctest sets SDL_VIDEODRIVER=offscreen): the
// window code path without a display.
// One window serves every test and lives until the process ends: closing the last GL window
// unloads Mesa's driver, whose own small allocations the leak checker would then report
// without names.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed opening leaves its message in error_, so later tests fail at once with the same
    // message instead of trying again.
    if (!window_ && error_.empty()) {
      // Has to come before the window opens, because SDL picks its video driver when the video
      // subsystem starts. A driver already chosen in the environment is kept.
      if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
      window_ = Window::Open("test", 160, 120, error_).release();
    }
    ASSERT_TRUE(window_) << "cannot open a window on the offscreen driver: " << error_;
    // The resize test leaves the shared window at 200 x 100, while the other tests compute
    // positions from 160 x 120.
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_->nativeHandle()), 160, 120);
  }
  static inline Window* window_ = nullptr;
  static inline std::string error_;
};

// Touch positions are fractions of the window from its top left corner, unlike the mouse's, which
// are whole pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST_F(WindowTest, FirstFingerAndLeftButtonArePointerZeroInBottomLeftPixels) {
  WindowInput input(*window_);
  std::vector<PointerEvent> out;
  SDL_Event events[] = {
      Finger(SDL_FINGERDOWN, 11, 0.25f, 0.25f),
      Finger(SDL_FINGERDOWN, 12, 0.75f, 0.75f),  // second finger
      Finger(SDL_FINGERUP, 11, 0.25f, 0.25f),
      Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID),  // SDL's mouse copy of a touch
      Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),  // a click echoed as a touch
      Finger(SDL_FINGERDOWN, 13, 0.5f, 0.5f),  // takes the free slot 0 again
      Mouse(SDL_MOUSEBUTTONDOWN, 40, 30),
      Mouse(SDL_MOUSEBUTTONDOWN, 40, 30, 0, SDL_BUTTON_RIGHT),
  };
  // Eight events go in and five come out: SDL's two synthetic copies and the right button are
  // dropped. The survivors are finger 11 down, finger 12 down, finger 11 up, finger 13 down and
  // the left click.
  for (SDL_Event& e : events) input.Handle(&e, out);
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].kind, PointerEvent::Kind::Down);
  EXPECT_EQ(out[0].pointerId, 0);
  // 0.25 * 160 = 40 across; 0.25 * 120 = 30 from the top is 90 from the bottom.
  EXPECT_NEAR(out[0].position.x, 40, 0.5f);
  EXPECT_NEAR(out[0].position.y, 90, 0.5f);  // 0.25 from the top of 120
  EXPECT_EQ(out[1].pointerId, 1);
  EXPECT_EQ(out[2].kind, PointerEvent::Kind::Up);
  EXPECT_EQ(out[2].pointerId, 0);
  EXPECT_EQ(out[3].pointerId, 0);
  EXPECT_EQ(out[4].pointerId, 0);
  // The click is taken at the middle of its pixel row, 30.5 from the top, which gives 89.5 from
  // the bottom.
  EXPECT_NEAR(out[4].position.y, 120 - 30.5f, 0.01f);
  EXPECT_FALSE(input.QuitRequested());
}

TEST_F(WindowTest, EscapeAndClosingQuitAndResizeUpdatesTheScreen) {
  Scene scene;
  Screen& screen = scene.EnsureSystem<Screen>();
  WindowInput input(*window_);
  input.AttachScreen(&screen);
  EXPECT_EQ(screen.width(), 160);
  EXPECT_EQ(screen.height(), 120);
  EXPECT_GT(screen.dpi(), 0.0f);
  std::vector<PointerEvent> out;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  input.Handle(&key, out);
  EXPECT_TRUE(input.QuitRequested());

  // The event built below carries no size, its data fields being zero, so the new values can only
  // come from the window itself. That is why the window is resized first.
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_->nativeHandle()), 200, 100);
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  input.Handle(&resized, out);
  EXPECT_EQ(screen.width(), 200);
  EXPECT_EQ(screen.height(), 100);

  // A fresh input is needed, since the first one has already seen the escape key and would report
  // a quit anyway.
  WindowInput other(*window_);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  other.Poll(0, out);
  EXPECT_TRUE(other.QuitRequested());
}

TEST_F(WindowTest, ScriptedPointerReplacesTheWindowsWhileClosingStillWorks) {
  // Stands in for the window's pointer and adds one press at each poll, whatever the window
  // received.
  struct Script : InputSource {
    void Poll(double, std::vector<PointerEvent>& out) override { out.push_back({PointerEvent::Kind::Down, {5, 6}, 0}); }
  } script;
  WindowInput input(*window_);
  input.SetPointerSource(&script);
  SDL_Event click = Mouse(SDL_MOUSEBUTTONDOWN, 40, 30);
  SDL_PushEvent(&click);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<PointerEvent> out;
  input.Poll(0, out);
  // The single event is the script's: the queued click was read but not passed on, while the quit
  // behind it still took effect.
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].position, Vector2(5, 6));
  EXPECT_TRUE(input.QuitRequested());
}

TEST_F(WindowTest, PresenterDrawsTheFrameAndSavesTheScreenshotFromTheWindow) {
  TestSupport::TempFolder temp("window");
  auto file = temp / "shot.png";
  std::string error;
  auto presenter = WindowPresenter::Create(*window_, {file.string(), 0.0, "", 10}, error);
  ASSERT_TRUE(presenter) << error;
  Scene scene;
  scene.CreateGameObject("Camera").AddComponent<Camera>().backgroundColor = Color::blue();
  scene.EnsureSystem<Overlay>().Layer(0).AddRect({0, 0, 20, 20}, Color::red());
  scene.time().BeginFrame(0.1f);
  // One frame is enough here: the screenshot is due at time 0, so the capture is finished after
  // the first Present.
  presenter->Present(scene);
  EXPECT_TRUE(presenter->capture().finished());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(presenter->renderer().stats().outputWidth, 160);
  EXPECT_EQ(presenter->renderer().stats().overlayQuads, 1);
}

TEST(WindowNoDisplay, SaysSoInsteadOfOpeningAnInvisibleWindow) {
  // No display and no driver asked for: SDL would fall back to its offscreen driver.
  std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  // The values are copied into strings because unsetenv may invalidate the pointers getenv
  // returned.
  std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  std::string error;
  auto w = Window::Open("test", 100, 100, error);
  // The environment is put back before the checks, so the tests that run later in this process see
  // it as it was. An empty value counts as unset and is not restored.
  if (!driver.empty()) setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_FALSE(w);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(OffscreenPresenter, RecordsFramesAtItsRate) {
  TestSupport::TempFolder temp("offscreen-rec");
  auto dir = temp / "frames";
  std::string error;
  // Kept to the end of the process, like the window above.
  static OffscreenPresenter* presenter = OffscreenPresenter::Create(90, 160, {"", 0, dir.string(), 5}, error).release();
  ASSERT_TRUE(presenter) << error;
  Scene scene;
  // Attaching gives the scene's Screen the presenter's size, which the next line checks.
  presenter->AttachScene(scene);
  EXPECT_EQ(scene.EnsureSystem<Screen>().width(), 90);
  scene.CreateGameObject("Camera").AddComponent<Camera>();
  for (int i = 0; i < 30; ++i) {  // half a second at 60 frames per second
    scene.time().BeginFrame(1.0f / 60.0f);
    presenter->Present(scene);
    scene.time().EndFrame();
  }
  // At 5 frames per second a picture is due every 0.2 s, and the last frame presented is at about
  // 0.48 s, short of the next one at 0.6 s. File numbers start at 0, so the third picture is
  // frame_00002.
  EXPECT_EQ(presenter->capture().recordedFrames(), 3);  // at 0.0 (first frame), 0.2, 0.4 s
  EXPECT_TRUE(std::filesystem::exists(dir / "frame_00002.png"));
  EXPECT_FALSE(std::filesystem::exists(dir / "frame_00003.png"));
}

}  // namespace
}  // namespace engine
