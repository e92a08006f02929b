#pragma once
#include <memory>
#include <set>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Font;
class GameObject;
}  // namespace engine

namespace engine::ui {

class Canvas;
class Dropdown;
class Selectable;

// Runs the screen UI: after the components' Update it lays the canvases out and delivers the
// frame's pointer press, drag and release (from the Input system) to the controls; late in the
// frame, after the cameras, it lays out again and writes every canvas into the overlay layer of
// its sorting order: higher orders on top, equal orders in the order the canvases were enabled.
// A canvas inside another one draws as part of it unless it overrides the sorting. An open
// drop-down list draws where its list canvas puts it (see Dropdown).
class UISystem : public SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  int Order() const override { return 100; }
  void AfterUpdate() override;
  void AfterLateUpdate() override;

  void Add(Canvas& canvas);
  void Remove(Canvas& canvas);

  // Lays out every canvas and rebuilds the draw lists and hit areas, without touching the
  // overlay. Done by both phases; tools and tests may call it to read fresh rectangles.
  void UpdateLayout();
  // Writes the last layout's draw lists into the overlay.
  void Present();

  // The control (and part) that a press at `screen` would reach, if any; `blocked` tells whether
  // anything at all was hit there.
  Selectable* Raycast(Vector2 screen, int* part = nullptr, bool* blocked = nullptr) const;

  // The font texts use when they have none of their own: DejaVu Sans, loaded on first use.
  const Font* DefaultFont();
  void SetDefaultFont(std::shared_ptr<const Font> font) { defaultFont_ = std::move(font); }

 private:
  struct Hit {
    OverlayRect rect;
    Ref<Selectable> handler;  // none: the hit blocks but nothing reacts
    int part = 0;
  };
  struct Batch {
    int order = 0;
    std::size_t sequence = 0;
    OverlayDrawList list;
    std::vector<Hit> hits;
  };
  struct Branch {
    OverlayRect local;
    RectTransform::Frame frame;
    float scale = 1.0f;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    std::size_t batch = 0;
  };
  void Visit(GameObject& obj, const Branch& parent, bool isRoot);
  void EmitList(Dropdown& dropdown, const Branch& at, const OverlayRect& control, float scale);
  std::size_t NewBatch(int order);
  void Dispatch();

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Batch> batches_;
  std::vector<std::size_t> order_;  // batch indices, bottom to top
  std::vector<Ref<Dropdown>> closing_;  // lists open on controls that can no longer take input
  std::set<int> presentedLayers_;
  std::shared_ptr<const Font> defaultFont_;
  bool defaultFontFailed_ = false;
  float screenWidth_ = 0.0f, screenHeight_ = 0.0f;

  Ref<Selectable> pressed_;
  int pressedPart_ = 0;
};

}  // namespace engine::ui
