/*
 * Keeps a list of options with one picked index and runs the pop-up that changes it. A click on
 * the control calls Show, which activates a child canvas object; while the list is open, EmitPopup
 * works out row size, row count and scroll, and records hit areas whose part numbers the pointer
 * handlers act on. OnDrag and ClampScroll therefore rely on the sizes left by the last EmitPopup.
 * A press inside the list arms tracking_, and the click then picks a row unless a drag has turned
 * the press into a scroll.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

namespace engine::ui {

namespace {
// Pointer travel (pixels) that turns a press in the list into a scroll.
constexpr float kDragThreshold = 10.0f;
}  // namespace

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  value_ = std::clamp(value_, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  RefreshShownValue();
}

void Dropdown::SetValueWithoutNotify(int value) {
  // The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs low <= high;
  // with 3 options, 7 becomes 2.
  value_ = std::clamp(value, 0, std::max(0, static_cast<int>(options_.size()) - 1));
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  int before = value_;
  SetValueWithoutNotify(value);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  // With no options value_ is still 0, so the bound check blanks the caption instead of indexing
  // past the end.
  if (Text* caption = captionText.Get())
    caption->text = value_ < static_cast<int>(options_.size()) ? options_[static_cast<std::size_t>(value_)] : "";
}

void Dropdown::Awake() { EnsureList(); }

void Dropdown::EnsureList() {
  if (list_) return;
  GameObject& list = scene().CreateGameObject("Dropdown List", &transform());
  list.SetActive(false);
  Canvas& canvas = list.AddComponent<Canvas>();
  canvas.overrideSorting = true;
  canvas.sortingOrder = kListSortingOrder;
  list_ = &list;
}

void Dropdown::Show() {
  if (options_.empty()) return;
  EnsureList();
  expanded_ = true;
  // The number of rows that fit is worked out in EmitPopup, so centring on the picked row is left
  // to its next call.
  scrollToValue_ = true;
  tracking_ = dragging_ = false;
  list_->SetActive(true);
}

void Dropdown::Hide() {
  expanded_ = false;
  tracking_ = dragging_ = false;
  if (GameObject* list = list_.Get()) list->SetActive(false);
}

void Dropdown::ClampScroll() {
  float maxScroll = std::max(0.0f, static_cast<float>(options_.size()) - static_cast<float>(visibleRows_));
  scroll_ = Mathf::Clamp(scroll_, 0.0f, maxScroll);
}

void Dropdown::OnPointerDown(const PointerData& e) {
  if (!expanded_) return;
  if (e.part == kOutside) {
    Hide();
    return;
  }
  tracking_ = true;
  dragging_ = false;
  dragStart_ = e.position;
  scrollAtDragStart_ = scroll_;
}

void Dropdown::OnDrag(const PointerData& e) {
  if (!expanded_ || !tracking_) return;
  float dy = e.position.y - dragStart_.y;
  // Once dragging_ is set the threshold no longer applies, so moving back to the start keeps
  // scrolling and the release picks nothing.
  if (!dragging_ && std::fabs(dy) < kDragThreshold) return;
  dragging_ = true;
  // Dragging up pulls later rows into view.
  scroll_ = scrollAtDragStart_ + dy / rowPixels_;
  ClampScroll();
}

void Dropdown::OnPointerClick(const PointerData& e) {
  if (!IsInteractable()) return;
  if (!expanded_) {
    if (e.part == 0) Show();
    return;
  }
  bool picked = tracking_ && !dragging_ && e.part >= kFirstRow;
  tracking_ = false;
  if (!picked) return;
  // Closing comes first, so onValueChanged handlers see IsExpanded() false, and a handler that
  // calls Show again is not undone.
  Hide();
  SetValue(e.part - kFirstRow);
}

void Dropdown::EmitPopup(OverlayDrawList& list, std::vector<PopupHit>& hits, const OverlayRect& control, float scale,
                         float screenWidth, float screenHeight, UISystem& ui) {
  hits.push_back({{0, 0, screenWidth, screenHeight}, kOutside});
  const int count = static_cast<int>(options_.size());
  if (count == 0) return;
  rowPixels_ = itemHeight > 0.0f ? itemHeight * scale : control.height;
  // OnDrag and the row count below divide by this, so it must stay above zero.
  if (rowPixels_ < 1.0f) rowPixels_ = 1.0f;
  const float below = control.y, above = screenHeight - control.yMax();
  // Opens downwards if all rows fit there, even with more room above: 4 rows of 50 pixels need
  // 200, so 220 below beats 600 above.
  const bool down = below >= above || below >= rowPixels_ * static_cast<float>(count);
  const float space = std::max(down ? below : above, rowPixels_);
  visibleRows_ = std::clamp(static_cast<int>(space / rowPixels_), 1, count);
  if (scrollToValue_) {
    // Centres the picked row: value 5 with 4 visible rows gives 5 - 1.5 = 3.5, which ClampScroll
    // keeps for 10 options (limit 6) but cuts to 2 for 6 options.
    scroll_ = static_cast<float>(value_) - static_cast<float>(visibleRows_ - 1) * 0.5f;
    scrollToValue_ = false;
  }
  ClampScroll();

  const float height = rowPixels_ * static_cast<float>(visibleRows_);
  const OverlayRect box{control.x, down ? control.y - height : control.yMax(), control.width, height};
  list.AddRect(box, listColor);
  hits.push_back({box, kListBackground});
  const Font* font = ui.DefaultFont();
  const int first = static_cast<int>(std::floor(scroll_));
  // Visits one row more than fits, because a fractional scroll shows parts of two edge rows; at a
  // whole scroll the extra row has no height inside the box and is skipped.
  for (int i = first; i < count && i <= first + visibleRows_; ++i) {
    const float top = box.yMax() - (static_cast<float>(i) - scroll_) * rowPixels_;
    OverlayRect row{box.x, top - rowPixels_, box.width, rowPixels_};
    // Only the part of a row inside the list is drawn or hit.
    float y0 = std::max(row.y, box.y), y1 = std::min(row.yMax(), box.yMax());
    if (y1 <= y0) continue;
    OverlayRect visible{row.x, y0, row.width, y1 - y0};
    if (i == value_) list.AddRect(visible, selectedItemColor);
    hits.push_back({visible, kFirstRow + i});
    if (font) {
      OverlayRect textRect{row.x + rowPixels_ * 0.3f, row.y, row.width - rowPixels_ * 0.6f, row.height};
      Text::Draw(list, *font, options_[static_cast<std::size_t>(i)], textRect, itemFontSize * scale,
                 TextAnchor::MiddleLeft, itemTextColor, 1.0f, &box);
    }
  }
}

}  // namespace engine::ui
