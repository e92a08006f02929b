#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/OverlayDrawList.h"

namespace engine::ui {

class UISystem;

// Anything the canvas draws in an element's rectangle. Disabled graphics are not drawn and
// not hit; raycastTarget off lets the pointer pass through while still drawing.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  // The colour a selectable's state lays over `color` (pressed, disabled).
  Color tint() const { return tint_; }
  void SetTint(Color c) { tint_ = c; }

  // Appends the graphic's quads for `rect` (screen pixels) at the branch's `alpha`; `scale` is
  // the element's screen pixels per canvas unit.
  virtual void Emit(OverlayDrawList& list, const OverlayRect& rect, float alpha, float scale, UISystem& ui) const = 0;

 protected:
  Color DrawColor() const { return color * tint_; }

 private:
  Color tint_ = Color::white();
};

}  // namespace engine::ui
