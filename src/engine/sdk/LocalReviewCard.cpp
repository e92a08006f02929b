/*
 * Builds the review form and passes the player's choice to LocalInAppReview::AnswerForm, with 0
 * for "Not now". The card has no Update and does not remove itself: answering clears the form
 * there, and SdkServices::AfterUpdate then destroys this object.
 */
#include "engine/sdk/LocalReviewCard.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/sdk/LocalInAppReview.h"
#include "engine/sdk/UiBlocks.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace engine {

void LocalReviewCard::Bind(LocalInAppReview& review) {
  review_ = &review;
  GameObject& root = gameObject();
  UiBlocks::MakeCanvas(root, kSortingOrder);
  UiBlocks::AddImage(UiBlocks::Element(root, "Dim"), Color(0, 0, 0, 0.5f));
  GameObject& card = UiBlocks::Element(root, "Card", {0.5f, 0.5f}, {860, 520});
  UiBlocks::AddImage(card, Color(1, 1, 1, 1));
  const Color ink(0.1f, 0.1f, 0.12f, 1);
  UiBlocks::AddText(UiBlocks::Element(card, "Title", {0.5f, 1.0f}, {800, 100}, {0, -80}), "Enjoying the game?", 56.0f,
                    ui::TextAnchor::MiddleCenter, ink);
  UiBlocks::AddText(UiBlocks::Element(card, "Hint", {0.5f, 1.0f}, {800, 60}, {0, -160}), "Tap a star to rate it.", 36.0f,
                    ui::TextAnchor::MiddleCenter, Color(0.35f, 0.35f, 0.4f, 1));
  for (int i = 0; i < 5; ++i) {
    // Captured by value as each button's own number, since the loop counter is gone by the time a
    // star is tapped.
    const int stars = i + 1;
    // The row is centred on the third star: i from 0 to 4 gives offsets of -280, -140, 0, 140 and
    // 280, which leaves 20 units between buttons 120 wide.
    ui::Button& star = UiBlocks::AddButton(card, "Star", std::to_string(stars), {0.5f, 0.5f}, {120, 120},
                                           {static_cast<float>(i - 2) * 140.0f, -10}, [this, stars] {
                                             if (review_) review_->AnswerForm(stars);
                                           });
    star.gameObject().GetComponent<ui::Image>()->color = Color(1.0f, 0.78f, 0.1f, 1);
  }
  UiBlocks::AddButton(card, "NotNow", "Not now", {0.5f, 0.0f}, {400, 100}, {0, 80}, [this] {
    if (review_) review_->AnswerForm(0);
  });
}

}  // namespace engine
