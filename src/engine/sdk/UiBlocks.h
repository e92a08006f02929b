#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

// The few building blocks the service screens and the SDK cards are made of, laid out in canvas
// units of a 1080 x 1920 reference screen.
class UiBlocks {
 public:
  // Makes `obj` the root of a screen canvas drawn at `sortingOrder` over the game.
  static void MakeCanvas(engine::GameObject& obj, int sortingOrder);
  // A child element; stretched over its parent, or pinned at `anchor` with `size` when given.
  static engine::GameObject& Element(engine::GameObject& parent, const std::string& name);
  static engine::GameObject& Element(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                                     engine::Vector2 size, engine::Vector2 position = {});
  static engine::ui::Image& AddImage(engine::GameObject& obj, engine::Color color);
  static engine::ui::Text& AddText(engine::GameObject& obj, const std::string& text, float fontSize, engine::ui::TextAnchor alignment,
                                   engine::Color color = engine::Color(1, 1, 1, 1));
  // A button with a label that calls `onClick` when pressed and released over it.
  static engine::ui::Button& AddButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                                       engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position,
                                       std::function<void()> onClick);
};

}  // namespace engine
