/*
 * Runs the game's own UI layout in a bare scene, so that tests can drive it frame by frame and
 * press it through the input path. Touches go into pointer.next, the loop polls them in its next
 * frame, and the tests then read the components back. The service locator is reached through
 * static calls and outlives a scene, so it is cleared on both construction and destruction to keep
 * one scene's services from the next.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/app/FrameLoop.h"
#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/InputSource.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "ui/UITypes.h"
#include "utilities/ServiceLocator.h"

namespace uitest {

// Pointer events queued for the next frame.
class QueuedPointer : public engine::InputSource {
 public:
  void Poll(double, std::vector<engine::PointerEvent>& out) override {
    out.insert(out.end(), next.begin(), next.end());
    // Emptied after the hand-over, so each event is delivered once.
    next.clear();
  }
  std::vector<engine::PointerEvent> next;
};

// The game's UI layout on the 540 x 960 desktop screen, run frame by frame.
struct UIScene {
  static constexpr int kWidth = 540, kHeight = 960;

  UIScene() {
    Utilities::ServiceLocator::Clear();
    Game::RegisterUITypes();
    scene->EnsureSystem<engine::Screen>().Set(kWidth, kHeight, 160.0f);
    scene->EnsureSystem<engine::Assets>().SetRoot(CRUMBLE_CONTENT_DIR);
    loop.SetInputSource(&pointer);
    root = scene->EnsureSystem<engine::Assets>().Instantiate("UI/GameUI");
    ui = root ? root->GetComponent<Game::UIManager>() : nullptr;
  }
  ~UIScene() { Utilities::ServiceLocator::Clear(); }

  void Frame(float dt = 1.0f / 60.0f) { loop.RunFrame(dt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Seconds of frames at 60 per second.
  void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
  void Press(engine::Vector2 at) {
    pointer.next.push_back({engine::PointerEvent::Kind::Down, at, 0});
    Frame();
  }
  void Release(engine::Vector2 at) {
    pointer.next.push_back({engine::PointerEvent::Kind::Up, at, 0});
    Frame();
  }
  // The path starts below the root and must name an element, since the result is dereferenced at
  // once.
  engine::GameObject& Find(const char* path) const { return root->transform().Find(path)->gameObject(); }
  // The middle of an element as last laid out, in screen pixels.
  engine::Vector2 Centre(const char* path) const {
    const engine::OverlayRect r = Find(path).GetComponent<engine::ui::RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }

  // Declared before loop, whose initializer dereferences it.
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>();
  engine::FrameLoop loop{*scene};
  QueuedPointer pointer;
  engine::GameObject* root = nullptr;
  Game::UIManager* ui = nullptr;
};

}  // namespace uitest
