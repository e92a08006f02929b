#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/sequence/Sequence.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Orvane::HyperCasual {

// The consent dialog shown once at start when the mediation SDK says consent is needed. While
// it is up, game time stands still; it ends when the player accepts.
class GdprDialog : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Orvane/Prefabs/GdprDialog";
  static constexpr int kSortingOrder = 15000;

  // ---- authored ----
  bool stopTime = true;
  // Lines are broken by hand: labels do not wrap.
  std::string messageText = "${APP_NAME} and its partners use data\nfrom this device to show advertisements.";

  bool blackScreenEnabled = false;

  void Awake() override;
  void ShowBlackScreen();
  engine::Sequence CoShow();
  void OnClickGdprPrivacyPolicy();
  void OnClickGdprAccept();
  bool Accepted() const { return accepted; }

 private:
  engine::Ref<engine::ui::Image> blackScreen;
  engine::Ref<engine::ui::Text> message;
  bool accepted = false;
};

}  // namespace Orvane::HyperCasual
