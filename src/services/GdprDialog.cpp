/*
 * Builds the consent dialog and holds the flow until the player accepts. Awake creates the view;
 * CoShow fills in the product name, stops the clock if asked and then checks the accepted flag
 * once per frame. The Accept button only sets that flag, so the clock is restored by the sequence
 * and not by the button handler.
 */
#include "services/GdprDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/device/UrlOpener.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceWaits.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/sdk/UiBlocks.h"

namespace Orvane::HyperCasual {

void GdprDialog::Awake() {
  engine::UiBlocks::MakeCanvas(gameObject(), kSortingOrder);
  blackScreen = &engine::UiBlocks::AddImage(engine::UiBlocks::Element(gameObject(), "BlackScreen"), engine::Color(0, 0, 0, 0.6f));
  engine::GameObject& panel = engine::UiBlocks::Element(gameObject(), "Panel", {0.5f, 0.5f}, {940, 760});
  engine::UiBlocks::AddImage(panel, engine::Color(0.98f, 0.98f, 0.99f, 1.0f));
  engine::UiBlocks::AddText(engine::UiBlocks::Element(panel, "Title", {0.5f, 1.0f}, {860, 100}, {0, -90}), "Your privacy", 60.0f,
                       engine::ui::TextAnchor::MiddleCenter, engine::Color(0.1f, 0.1f, 0.12f, 1.0f));
  message = &engine::UiBlocks::AddText(engine::UiBlocks::Element(panel, "Message", {0.5f, 0.58f}, {860, 260}), messageText, 38.0f,
                                  engine::ui::TextAnchor::MiddleCenter, engine::Color(0.2f, 0.2f, 0.24f, 1.0f));
  engine::UiBlocks::AddButton(panel, "PrivacyPolicyButton", "Privacy Policy", {0.5f, 0.0f}, {600, 110}, {0, 250},
                         [this] { OnClickGdprPrivacyPolicy(); });
  engine::UiBlocks::AddButton(panel, "AcceptButton", "Accept", {0.5f, 0.0f}, {600, 110}, {0, 110}, [this] { OnClickGdprAccept(); });
  blackScreenEnabled = false;
  blackScreen->SetEnabled(false);
}

void GdprDialog::ShowBlackScreen() {
  blackScreenEnabled = true;
  if (blackScreen) blackScreen->SetEnabled(true);
}

engine::Sequence GdprDialog::CoShow() {
  const std::string token = "${APP_NAME}";
  const std::string product = engine::SystemInfo::ProductName();
  // The search goes on behind the inserted name, so a product name that itself contained the token
  // could not loop forever.
  for (std::size_t at = messageText.find(token); at != std::string::npos; at = messageText.find(token, at + product.size()))
    messageText.replace(at, token.size(), product);
  if (message) message->text = messageText;

  engine::Time& clock = scene().time();
  float originalTimeScale = clock.timeScale();
  if (originalTimeScale == 0.0f) {
    // A scale of 0 would be put back on acceptance and leave the game frozen, so 1 is restored
    // instead.
    originalTimeScale = 1.0f;
    engine::Log::Error("Original TimeScale is 0. is that OK?");
  }
  // stopTime is read here and again on acceptance, so it has to keep its value while the dialog is
  // up.
  if (stopTime) clock.SetTimeScale(0.0f);
  while (true) {
    // Checked before the first wait: an acceptance made earlier ends the sequence without waiting
    // a frame.
    if (accepted) {
      if (stopTime) clock.SetTimeScale(originalTimeScale);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void GdprDialog::OnClickGdprPrivacyPolicy() {
  engine::Log::Info("OnClickGdprPrivacyPolicy");
  engine::UrlOpener::Open(scene().EnsureSystem<engine::SdkServices>().settings().privacyPolicyUrl);
}

void GdprDialog::OnClickGdprAccept() {
  engine::Log::Info("OnClickGdprAccept");
  accepted = true;
}

}  // namespace Orvane::HyperCasual
