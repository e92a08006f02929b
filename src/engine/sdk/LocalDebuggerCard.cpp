/*
 * Shows the mediation's debugger text on a card: Bind lays the card out once, and Update replaces
 * the whole text with what DebuggerText returns at that moment. The close button only tells the
 * mediation to hide the debugger; SdkServices destroys this object once the mediation no longer
 * reports it as shown.
 */
#include "engine/sdk/LocalDebuggerCard.h"

#include "engine/core/GameObject.h"
#include "engine/sdk/LocalAdMediation.h"
#include "engine/sdk/UiBlocks.h"
#include "engine/ui/Text.h"

namespace engine {

void LocalDebuggerCard::Bind(LocalAdMediation& ads) {
  ads_ = &ads;
  GameObject& root = gameObject();
  UiBlocks::MakeCanvas(root, kSortingOrder);
  GameObject& card = UiBlocks::Element(root, "Card", {0.5f, 0.5f}, {1000, 1400});
  UiBlocks::AddImage(card, Color(0.12f, 0.16f, 0.22f, 0.97f));
  UiBlocks::AddText(UiBlocks::Element(card, "Title", {0.5f, 1.0f}, {900, 100}, {0, -80}), "Mediation debugger", 56.0f,
                    ui::TextAnchor::MiddleCenter);
  text_ = &UiBlocks::AddText(UiBlocks::Element(card, "State", {0.5f, 1.0f}, {900, 900}, {0, -620}), "", 36.0f,
                             ui::TextAnchor::UpperLeft, Color(0.85f, 0.9f, 0.95f, 1));
  UiBlocks::AddButton(card, "Close", "Close", {0.5f, 0.0f}, {500, 110}, {0, 100}, [this] {
    if (ads_) ads_->HideMediationDebugger();
  });
  Update();
}

void LocalDebuggerCard::Update() {
  if (ads_ && text_) text_->text = ads_->DebuggerText();
}

}  // namespace engine
