#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/sequence/Sequence.h"

namespace Orvane::HyperCasual {

// The consent dialog shown once at start when the mediation SDK says consent is needed. While
// it is up, game time stands still; it ends when the player accepts.
class GdprDialog : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Orvane/Prefabs/GdprDialog";

  // ---- authored ----
  bool stopTime = true;
  std::string messageText = "${APP_NAME} uses your data to show you relevant advertisements.";

  bool blackScreenEnabled = false;

  void Awake() override { blackScreenEnabled = false; }
  void ShowBlackScreen() { blackScreenEnabled = true; }
  engine::Sequence CoShow();
  void OnClickGdprPrivacyPolicy();
  void OnClickGdprAccept();
  bool Accepted() const { return accepted; }

 private:
  bool accepted = false;
};

}  // namespace Orvane::HyperCasual
