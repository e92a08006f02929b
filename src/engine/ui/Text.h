#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class Font;
}

namespace engine::ui {

// A label: UTF-8 text in the element's rectangle, one line per '\n', aligned by `alignment`.
// Text may run past the rectangle; it is not wrapped or cut. Without a font of its own it uses
// the UI's default font. Texts never catch the pointer unless raycastTarget is switched on.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 36.0f;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::shared_ptr<const Font> font;

  void Emit(OverlayDrawList& list, const OverlayRect& rect, float alpha, float scale, UISystem& ui) const override;

  // Draws `text` in `rect` with the given look; shared by every widget that shows a label.
  // Glyphs outside `clip`, when given, are cut off.
  static void Draw(OverlayDrawList& list, const Font& font, const std::string& text, const OverlayRect& rect,
                   float pixelSize, TextAnchor alignment, Color color, float alpha, const OverlayRect* clip = nullptr);
};

}  // namespace engine::ui
