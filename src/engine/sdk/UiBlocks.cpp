/*
 * Assembles small UI trees in code: a canvas root first, then child elements under it, then
 * images, texts and buttons on those elements. The helpers add components to the object they are
 * given or to a new child, and all but the canvas one return a reference so the caller can adjust
 * the result. Nothing is stored here; new objects go into the scene of their parent.
 */
#include "engine/sdk/UiBlocks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

void UiBlocks::MakeCanvas(engine::GameObject& obj, int sortingOrder) {
  auto& canvas = obj.AddComponent<engine::ui::Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.overrideSorting = true;
  canvas.matchWidthOrHeight = 0.5f;
  // An object that already has a RectTransform keeps its layout; only one without it is stretched.
  if (!obj.GetComponent<engine::ui::RectTransform>()) obj.AddComponent<engine::ui::RectTransform>().Stretch();
}

engine::GameObject& UiBlocks::Element(engine::GameObject& parent, const std::string& name) {
  engine::GameObject& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.AddComponent<engine::ui::RectTransform>().Stretch();
  return obj;
}

engine::GameObject& UiBlocks::Element(engine::GameObject& parent, const std::string& name, engine::Vector2 anchor,
                                         engine::Vector2 size, engine::Vector2 position) {
  engine::GameObject& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.AddComponent<engine::ui::RectTransform>().Pin(anchor, size, position);
  return obj;
}

engine::ui::Image& UiBlocks::AddImage(engine::GameObject& obj, engine::Color color) {
  auto& image = obj.AddComponent<engine::ui::Image>();
  image.color = color;
  return image;
}

engine::ui::Text& UiBlocks::AddText(engine::GameObject& obj, const std::string& text, float fontSize,
                                       engine::ui::TextAnchor alignment, engine::Color color) {
  auto& label = obj.AddComponent<engine::ui::Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.alignment = alignment;
  label.color = color;
  return label;
}

// The background image sits on the button's own object and the caption on a stretched child named
// Label, so the text follows the button's position and size.
engine::ui::Button& UiBlocks::AddButton(engine::GameObject& parent, const std::string& name, const std::string& label,
                                           engine::Vector2 anchor, engine::Vector2 size, engine::Vector2 position,
                                           std::function<void()> onClick) {
  engine::GameObject& obj = Element(parent, name, anchor, size, position);
  AddImage(obj, engine::Color(0.95f, 0.95f, 0.97f, 1.0f));
  auto& button = obj.AddComponent<engine::ui::Button>();
  // An empty std::function would throw std::bad_function_call when invoked, so it is not
  // subscribed.
  if (onClick) button.onClick.Subscribe(std::move(onClick));  // callers may connect it later
  AddText(Element(obj, "Label"), label, 44.0f, engine::ui::TextAnchor::MiddleCenter, engine::Color(0.12f, 0.12f, 0.15f, 1.0f));
  return button;
}

}  // namespace engine
