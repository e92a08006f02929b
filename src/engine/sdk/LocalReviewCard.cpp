#include "engine/sdk/LocalReviewCard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalInAppReview.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
GameObject& Element(GameObject& parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position = {}) {
  GameObject& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.AddComponent<ui::RectTransform>().Pin(anchor, size, position);
  return obj;
}
ui::Text& Label(GameObject& obj, const std::string& text, float size, Color color) {
  auto& t = obj.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = ui::TextAnchor::MiddleCenter;
  t.color = color;
  return t;
}
}  // namespace

void LocalReviewCard::Bind(LocalInAppReview& review) {
  review_ = &review;
  GameObject& root = gameObject();
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  canvas.overrideSorting = true;
  root.AddComponent<ui::RectTransform>().Stretch();
  GameObject& dim = root.scene().CreateGameObject("Dim", &root.transform());
  dim.AddComponent<ui::RectTransform>().Stretch();
  dim.AddComponent<ui::Image>().color = Color(0, 0, 0, 0.5f);

  GameObject& card = Element(root, "Card", {0.5f, 0.5f}, {860, 520});
  card.AddComponent<ui::Image>().color = Color(1, 1, 1, 1);
  Label(Element(card, "Title", {0.5f, 1.0f}, {800, 100}, {0, -80}), "Enjoying the game?", 56, Color(0.1f, 0.1f, 0.12f, 1));
  Label(Element(card, "Hint", {0.5f, 1.0f}, {800, 60}, {0, -160}), "Tap a star to rate it.", 36, Color(0.35f, 0.35f, 0.4f, 1));
  for (int i = 0; i < 5; ++i) {
    GameObject& star = Element(card, "Star", {0.5f, 0.5f}, {120, 120}, {static_cast<float>(i - 2) * 140.0f, -10});
    star.AddComponent<ui::Image>().color = Color(1.0f, 0.78f, 0.1f, 1);
    const int stars = i + 1;
    star.AddComponent<ui::Button>().onClick.Subscribe([this, stars] {
      if (review_) review_->AnswerForm(stars);
    });
    GameObject& number = root.scene().CreateGameObject("Label", &star.transform());
    number.AddComponent<ui::RectTransform>().Stretch();
    Label(number, std::to_string(stars), 52, Color(0.35f, 0.22f, 0.0f, 1));
  }
  GameObject& later = Element(card, "NotNow", {0.5f, 0.0f}, {400, 100}, {0, 80});
  later.AddComponent<ui::Image>().color = Color(0.93f, 0.93f, 0.95f, 1);
  later.AddComponent<ui::Button>().onClick.Subscribe([this] {
    if (review_) review_->AnswerForm(0);
  });
  GameObject& laterLabel = root.scene().CreateGameObject("Label", &later.transform());
  laterLabel.AddComponent<ui::RectTransform>().Stretch();
  Label(laterLabel, "Not now", 40, Color(0.2f, 0.2f, 0.25f, 1));
}

}  // namespace engine
