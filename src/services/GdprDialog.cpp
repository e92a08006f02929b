#include "services/GdprDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/device/UrlOpener.h"
#include "engine/sdk/SdkServices.h"
#include "engine/sequence/SequenceWaits.h"

namespace Orvane::HyperCasual {

engine::Sequence GdprDialog::CoShow() {
  const std::string token = "${APP_NAME}";
  const std::string product = engine::SystemInfo::ProductName();
  for (std::size_t at = messageText.find(token); at != std::string::npos; at = messageText.find(token, at + product.size()))
    messageText.replace(at, token.size(), product);

  engine::Time& clock = scene().time();
  float originalTimeScale = clock.timeScale();
  if (originalTimeScale == 0.0f) {
    originalTimeScale = 1.0f;
    engine::Log::Error("Original TimeScale is 0. is that OK?");
  }
  if (stopTime) clock.SetTimeScale(0.0f);
  while (true) {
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
