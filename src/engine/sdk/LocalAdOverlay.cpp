/*
 * Shows the advertisement on screen as a card: Bind builds the canvas, the two texts and the close
 * button once, and Update then copies the mediation's state into the texts. The kind of
 * advertisement and the seconds left are asked for again on each update and not kept here, and the
 * X only passes the wish to close on to the mediation.
 */
#include "engine/sdk/LocalAdOverlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/UiBlocks.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalAdOverlay::Bind(LocalAdMediation& ads) {
  ads_ = &ads;
  GameObject& root = gameObject();
  UiBlocks::MakeCanvas(root, kSortingOrder);
  GameObject& card = UiBlocks::Element(root, "Card");
  UiBlocks::AddImage(card, Color(0.10f, 0.11f, 0.16f, 1.0f));  // also keeps taps from the game
  title_ = &UiBlocks::AddText(UiBlocks::Element(card, "Title", {0.5f, 0.55f}, {900, 140}), "", 72.0f, ui::TextAnchor::MiddleCenter);
  countdown_ = &UiBlocks::AddText(UiBlocks::Element(card, "Countdown", {0.5f, 0.45f}, {900, 80}), "", 40.0f,
                                  ui::TextAnchor::MiddleCenter, Color(0.8f, 0.8f, 0.85f, 1.0f));
  UiBlocks::AddButton(card, "Close", "X", {1.0f, 1.0f}, {120, 120}, {-100, -100}, [this] {
    if (ads_) ads_->CloseShowingAd();
  });
  // The texts are created empty, so they are filled here without waiting for the next update.
  Update();
}

void LocalAdOverlay::Update() {
  if (!ads_ || !countdown_ || !title_) return;
  title_->text = ads_->ShowingRewarded() ? "Rewarded advertisement" : "Advertisement";
  // A negative value blanks the line. Rounding up keeps a running count from reading 0: 4.2 shows
  // 5 and 0.3 still shows 1, and the closing text comes only at 0.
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
