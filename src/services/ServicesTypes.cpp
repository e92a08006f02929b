/*
 * Describes the service components to the content loader, so that authored data can fill their
 * members by name. RegisterServicesTypes maps a type name to a C++ type and field names to member
 * pointers, and it also hooks up the reading of the advertisement keys. Members that are not
 * listed keep the values their own code gives them.
 */
#include "services/ServicesTypes.h"

#include "engine/assets/ContentLoaders.h"
#include "engine/assets/FieldCodec.h"
#include "services/AdKeysPrototype.h"
#include "services/AdService.h"
#include "services/AttributionWrapper.h"
#include "services/CpiTestKit.h"
#include "services/CpiTestKitLauncher.h"
#include "services/DebugMenuBase.h"
#include "services/FpsView.h"
#include "services/GdprDialog.h"
#include "services/HiddenCommand.h"
#include "services/LevelComplete.h"
#include "services/NoConnectionWindow.h"
#include "services/ResolutionOptimizer.h"
#include "services/ScalabilityAdWrapper.h"
#include "services/ScalabilityAdWrapperLauncher.h"
#include "services/SystemService.h"

namespace Orvane::HyperCasual {

void RegisterServicesTypes() {
  using engine::RegisterType;
  // The key settings log what is wrong with them as they are read.
  engine::ContentLoaders::Global().AddPath("advertisement keys", AdKeysPrototype::kResourcePath,
                                           [](engine::Assets& assets, const std::string&) {
                                             // The object is built for the messages its
                                             // construction logs and is dropped at once; nothing
                                             // of it is kept for later use.
                                             AdKeysPrototype keys(&assets.scene());
                                             return std::string();
                                           });
  using RS = SystemService::ResolutionSettings;
  // The settings have their own entry because SystemService holds them as a field. The pipeline
  // asset list is not among the fields, so it is not filled by name from here.
  RegisterType<RS>("Orvane::HyperCasual::SystemService::ResolutionSettings")
      .Field("defaultRenderDpi", &RS::defaultRenderDpi)
      .Field("minVmin", &RS::minVmin)
      .Field("enabledForceRenderScale", &RS::enabledForceRenderScale)
      .Field("forceRenderScale", &RS::forceRenderScale);
  // The quoted names are independent of the C++ identifiers: renaming a member leaves its string
  // as it was, while changing a string breaks the match with content that uses the old one.
  RegisterType<SystemService>("Orvane::HyperCasual::SystemService")
      .Field("reviewRequestTimeInSeconds", &SystemService::reviewRequestTimeInSeconds)
      .Field("resolutionSettings", &SystemService::resolutionSettings)
      .Field("hiddenCommand", &SystemService::hiddenCommand)
      .Field("canvasTransform", &SystemService::canvasTransform)
      .Path("debugMenuPrefab", &SystemService::debugMenuPrefab)
      .Field("adService", &SystemService::adService);
  RegisterType<AdService>("Orvane::HyperCasual::AdService")
      .Field("emergencyNextButtonWaitTime", &AdService::emergencyNextButtonWaitTime)
      .Field("checkLoadStateInterval", &AdService::checkLoadStateInterval)
      .Field("emergencyNextButton", &AdService::emergencyNextButton);
  RegisterType<HiddenCommand>("Orvane::HyperCasual::HiddenCommand").Field("password", &HiddenCommand::password);
  // Just the authored members are listed; what the window draws is worked out at run time.
  RegisterType<NoConnectionWindow>("Orvane::HyperCasual::NoConnectionWindow")
      .Field("frameTransform", &NoConnectionWindow::frameTransform)
      .Field("checkInterval", &NoConnectionWindow::checkInterval);
  RegisterType<GdprDialog>("Orvane::HyperCasual::GdprDialog")
      .Field("stopTime", &GdprDialog::stopTime)
      .Field("messageText", &GdprDialog::messageText);
  RegisterType<FpsView>("Orvane::HyperCasual::FpsView")
      .Field("spikePower", &FpsView::spikePower)
      .Field("interpolation", &FpsView::interpolation);
  RegisterType<DebugMenuBase>("Orvane::HyperCasual::DebugMenuBase").Field("visibleRoot", &DebugMenuBase::visibleRoot);
  // These three correspond to the members marked as authored in the class.
  RegisterType<ScalabilityAdWrapper>("Orvane::HyperCasual::ScalabilityAdWrapper")
      .Field("hiddenCommand", &ScalabilityAdWrapper::hiddenCommand)
      .Field("engagementEventInterval", &ScalabilityAdWrapper::engagementEventInterval)
      .Field("showInterstitial", &ScalabilityAdWrapper::showInterstitial);
  // Has no fields, but the type still needs an entry to be created by name.
  RegisterType<ScalabilityAdWrapperLauncher>("Orvane::HyperCasual::ScalabilityAdWrapperLauncher");

  // This interval is separate from the one in ScalabilityAdWrapper, although both use the same
  // field name.
  RegisterType<AttributionWrapper>("Orvane::HyperCasual::AttributionWrapper")
      .Field("engagementEventInterval", &AttributionWrapper::engagementEventInterval);
  RegisterType<CpiTestKit>("Orvane::HyperCasual::CpiTestKit").Field("attribution", &CpiTestKit::attribution);
  RegisterType<CpiTestKitLauncher>("Orvane::HyperCasual::CpiTestKitLauncher");
  RegisterType<LevelComplete>("Orvane::HyperCasual::LevelComplete");
  using RO = Utilities::ResolutionOptimizer;
  // A second settings type with the same two field names as the one in SystemService, registered
  // under its own full name, so the two are authored separately.
  RegisterType<RO::ResolutionSettings>("Utilities::ResolutionOptimizer::ResolutionSettings")
      .Field("defaultRenderDpi", &RO::ResolutionSettings::defaultRenderDpi)
      .Field("minVmin", &RO::ResolutionSettings::minVmin);
  RegisterType<RO>("Utilities::ResolutionOptimizer").Field("resolutionSettings", &RO::resolutionSettings);

  // Leaves the registration of the key class to that class itself.
  AdKeysPrototype::Register();
}

}  // namespace Orvane::HyperCasual
