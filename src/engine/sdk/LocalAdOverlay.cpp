#include "engine/sdk/LocalAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
GameObject& Element(GameObject& parent, const char* name) {
  GameObject& obj = parent.scene().CreateGameObject(name, &parent.transform());
  obj.AddComponent<ui::RectTransform>();
  return obj;
}
}  // namespace

void LocalAdOverlay::Bind(LocalAdMediation& ads) {
  ads_ = &ads;
  GameObject& root = gameObject();
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.sortingOrder = kSortingOrder;
  canvas.overrideSorting = true;
  root.AddComponent<ui::RectTransform>();

  GameObject& card = Element(root, "Card");
  card.GetComponent<ui::RectTransform>()->Stretch();
  card.AddComponent<ui::Image>().color = Color(0.10f, 0.11f, 0.16f, 1.0f);  // also keeps taps from the game

  GameObject& title = Element(card, "Title");
  title.GetComponent<ui::RectTransform>()->Pin({0.5f, 0.55f}, {900, 140});
  auto& titleText = title.AddComponent<ui::Text>();
  titleText.fontSize = 72;
  titleText.alignment = ui::TextAnchor::MiddleCenter;
  title_ = &titleText;

  GameObject& countdown = Element(card, "Countdown");
  countdown.GetComponent<ui::RectTransform>()->Pin({0.5f, 0.45f}, {900, 80});
  auto& countdownText = countdown.AddComponent<ui::Text>();
  countdownText.fontSize = 40;
  countdownText.alignment = ui::TextAnchor::MiddleCenter;
  countdownText.color = Color(0.8f, 0.8f, 0.85f, 1.0f);
  countdown_ = &countdownText;

  GameObject& close = Element(card, "Close");
  close.GetComponent<ui::RectTransform>()->Pin({1, 1}, {120, 120}, {-40, -40}, {1, 1});
  close.AddComponent<ui::Image>().color = Color(1, 1, 1, 0.85f);
  auto& button = close.AddComponent<ui::Button>();
  button.onClick.Subscribe([this] {
    if (ads_) ads_->CloseShowingAd();
  });
  GameObject& cross = Element(close, "Label");
  cross.GetComponent<ui::RectTransform>()->Stretch();
  auto& crossText = cross.AddComponent<ui::Text>();
  crossText.text = "X";
  crossText.fontSize = 64;
  crossText.alignment = ui::TextAnchor::MiddleCenter;
  crossText.color = Color(0.1f, 0.1f, 0.1f, 1.0f);
  Update();
}

void LocalAdOverlay::Update() {
  if (!ads_ || !countdown_ || !title_) return;
  title_->text = ads_->ShowingRewarded() ? "Rewarded advertisement" : "Advertisement";
  const double left = ads_->ShowingSecondsLeft();
  if (left < 0.0)
    countdown_->text = "";
  else if (ads_->ShowingRewarded())
    countdown_->text = left > 0.0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) : "Reward granted";
  else if (ads_->ClosesItself())
    countdown_->text = left > 0.0 ? "Closes in " + std::to_string(static_cast<int>(std::ceil(left))) : "";
  else
    countdown_->text = left > 0.0 ? std::to_string(static_cast<int>(std::ceil(left))) : "Tap X to close";
}

}  // namespace engine
