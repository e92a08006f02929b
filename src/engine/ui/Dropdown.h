#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Text;
class UISystem;

// A pick-one list. A click opens a pop-up list of the options below the control (or above it
// when there is more room there), as many rows as fit on the screen; dragging scrolls a long
// list, a click on a row picks it and closes the list, and a press anywhere outside closes it
// unchanged. The caption text shows the picked option.
//
// The open list is drawn by a canvas on a child object of its own ("Dropdown List", active while
// the list is open). That canvas overrides the sorting with kListSortingOrder, so the list goes
// over everything else; with the override turned off it draws in place, in the canvas of the
// control, over the control and its children.
class Dropdown : public Selectable {
 public:
  static constexpr int kListSortingOrder = 30000;
  // Parts of the pop-up as PointerData::part reports them; rows are kFirstRow + index.
  static constexpr int kOutside = -1;
  static constexpr int kListBackground = -2;
  static constexpr int kFirstRow = 1;

  Ref<Text> captionText;
  float itemHeight = 0.0f;  // canvas units; 0: as tall as the control
  float itemFontSize = 32.0f;
  Color listColor{0.12f, 0.12f, 0.14f, 0.96f};
  Color selectedItemColor{0.25f, 0.45f, 0.85f, 1.0f};
  Color itemTextColor = Color::white();
  Event<int> onValueChanged;

  const std::vector<std::string>& options() const { return options_; }
  void ClearOptions();
  void AddOptions(const std::vector<std::string>& options);
  void SetOptions(std::vector<std::string> options);

  int value() const { return value_; }
  // Clamped to the options; raises onValueChanged when the value changes.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void RefreshShownValue();

  bool IsExpanded() const { return expanded_; }
  // The object of the list's canvas (made when the control wakes).
  GameObject* listObject() const { return list_.Get(); }
  void Show();
  void Hide();
  // The first row shown, in rows (fractional while scrolled).
  float scroll() const { return scroll_; }

  void Awake() override;
  void OnPointerDown(const PointerData& e) override;
  void OnPointerClick(const PointerData& e) override;
  void OnDrag(const PointerData& e) override;

  // The UI draws the open list where the list's canvas goes and records its hit areas; `control`
  // is the control's screen rectangle and `scale` its pixels per canvas unit.
  struct PopupHit {
    OverlayRect rect;
    int part;
  };
  void EmitPopup(OverlayDrawList& list, std::vector<PopupHit>& hits, const OverlayRect& control, float scale,
                 float screenWidth, float screenHeight, UISystem& ui);

 private:
  void ClampScroll();
  void EnsureList();

  Ref<GameObject> list_;
  std::vector<std::string> options_;
  int value_ = 0;
  bool expanded_ = false;
  bool scrollToValue_ = false;
  float scroll_ = 0.0f;
  int visibleRows_ = 1;
  float rowPixels_ = 1.0f;
  // Drag state of a press inside the open list.
  bool tracking_ = false;
  bool dragging_ = false;
  Vector2 dragStart_;
  float scrollAtDragStart_ = 0.0f;
};

}  // namespace engine::ui
