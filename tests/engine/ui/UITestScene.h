/*
 * Builds a small UI scene for tests and plays frames on it. Elements are created under the canvas
 * or a given parent, pointer helpers turn a position into a one-event frame, and the resulting
 * quads are read back per layer.
 */
#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/device/Screen.h"
#include "engine/input/Input.h"
#include "engine/render/Overlay.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine::ui::testing {

// A scene with a screen, a canvas and a scripted pointer, advanced one frame at a time.
class UITestScene {
 public:
  explicit UITestScene(int width = 1080, int height = 1920) {
    scene.EnsureSystem<Screen>().Set(width, height, 420.0f);
    canvas.referenceResolution = {1080, 1920};
  }

  GameObject& Element(const char* name, GameObject* parent = nullptr) {
    GameObject& g = scene.CreateGameObject(name, parent ? &parent->transform() : &canvasObject.transform());
    g.AddComponent<RectTransform>();
    return g;
  }
  static RectTransform& Rect(GameObject& g) { return *g.GetComponent<RectTransform>(); }

  // The events go in before the updates, so they are handled in this same frame; the late update
  // closes it before the clock ends the frame.
  void Frame(std::vector<PointerEvent> events = {}, float dt = 1.0f / 60.0f) {
    scene.EnsureSystem<Input>().ApplyFrame(events);
    scene.time().BeginFrame(dt);
    scene.RunUpdate();
    scene.RunLateUpdate();
    scene.time().EndFrame();
  }
  void Press(Vector2 p) { Frame({{PointerEvent::Kind::Down, p, 0}}); }
  void Drag(Vector2 p) { Frame({{PointerEvent::Kind::Move, p, 0}}); }
  void Release(Vector2 p) { Frame({{PointerEvent::Kind::Up, p, 0}}); }
  // Takes two frames, one for the press and one for the release.
  void Tap(Vector2 p) {
    Press(p);
    Release(p);
  }

  const OverlayDrawList& Layer(int order) { return scene.EnsureSystem<Overlay>().Layer(order); }
  UISystem& ui() { return scene.EnsureSystem<UISystem>(); }

  // Must stay the first member: the two references below are initialised from it, in order of
  // declaration, and refer to objects created through it.
  Scene scene;
  GameObject& canvasObject = scene.CreateGameObject("Canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();
};

}  // namespace engine::ui::testing
