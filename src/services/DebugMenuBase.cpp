/*
 * Builds the menu in code and fills it from the system service. The public strings hold what is
 * shown and Present copies them into the labels, so a changed string becomes visible only with the
 * next Present. Awake builds the view; ManualStart then supplies the service, resets the overlay
 * switch, lists the test groups and hides the menu. Show refreshes the version and resolution
 * texts, and the buttons and the toggle call back into the handlers here.
 */
#include "services/DebugMenuBase.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/sdk/UiBlocks.h"
#include "services/SystemService.h"

namespace Orvane::HyperCasual {

void DebugMenuBase::Awake() {
  // An authored root is kept. One made here is a separate child, so hiding it leaves this
  // component running.
  if (!visibleRoot) visibleRoot = &scene().CreateGameObject("VisibleRoot", &transform());
  BuildView();
}

void DebugMenuBase::BuildView() {
  using engine::ui::TextAnchor;
  engine::GameObject& root = *visibleRoot;
  engine::UiBlocks::MakeCanvas(root, kSortingOrder);
  engine::GameObject& panel = engine::UiBlocks::Element(root, "Panel", {0.5f, 0.5f}, {1000, 1700});
  engine::UiBlocks::AddImage(panel, engine::Color(0.05f, 0.05f, 0.08f, 0.92f));
  versionsLabel = &engine::UiBlocks::AddText(engine::UiBlocks::Element(panel, "Versions", {0.5f, 1.0f}, {900, 170}, {0, -110}), "", 36.0f,
                                        TextAnchor::UpperLeft);
  resolutionLabel = &engine::UiBlocks::AddText(engine::UiBlocks::Element(panel, "Resolution", {0.5f, 1.0f}, {900, 60}, {0, -230}), "", 36.0f,
                                          TextAnchor::UpperLeft);
  testGroupLabel = &engine::UiBlocks::AddText(engine::UiBlocks::Element(panel, "TestGroups", {0.5f, 1.0f}, {900, 560}, {0, -560}), "", 34.0f,
                                         TextAnchor::UpperLeft);

  engine::GameObject& toggleObj = engine::UiBlocks::Element(panel, "FpsToggle", {0.5f, 0.0f}, {900, 100}, {0, 460});
  engine::UiBlocks::AddImage(engine::UiBlocks::Element(toggleObj, "Box", {0.0f, 0.5f}, {80, 80}, {40, 0}), engine::Color(0.9f, 0.9f, 0.9f, 1.0f));
  engine::GameObject& check = engine::UiBlocks::Element(toggleObj, "Check", {0.0f, 0.5f}, {50, 50}, {40, 0});
  auto& mark = engine::UiBlocks::AddImage(check, engine::Color(0.2f, 0.8f, 0.3f, 1.0f));
  engine::UiBlocks::AddText(engine::UiBlocks::Element(toggleObj, "Label", {0.5f, 0.5f}, {700, 80}, {60, 0}), "Frame time overlay", 40.0f,
                       TextAnchor::MiddleLeft);
  engine::UiBlocks::AddImage(toggleObj, engine::Color(1, 1, 1, 0.0f));  // the toggle's hit area
  auto& toggle = toggleObj.AddComponent<engine::ui::Toggle>();
  toggle.graphic = &mark;
  toggle.onValueChanged.Subscribe([this](bool on) { OnToggleFpsView(on); });
  fpsToggleControl = &toggle;

  engine::UiBlocks::AddButton(panel, "MediationDebugger", "Mediation debugger", {0.5f, 0.0f}, {700, 110}, {0, 320},
                         [this] { OnClickMediationDebugger(); });
  engine::UiBlocks::AddButton(panel, "Close", "Close", {0.5f, 0.0f}, {700, 110}, {0, 160}, [this] { OnClickClose(); });
}

// The labels are empty references until BuildView has run; the strings keep their values for a
// later call.
void DebugMenuBase::Present() {
  if (versionsLabel) versionsLabel->text = versionsText;
  if (resolutionLabel) resolutionLabel->text = resolutionText;
  if (testGroupLabel) testGroupLabel->text = testGroupText;
}

void DebugMenuBase::ManualStart(SystemService* service) {
  systemService = service;
  fpsToggle = false;  // switched off without telling anyone
  // The silent setter keeps onValueChanged from firing, which would call the service through
  // OnToggleFpsView.
  if (fpsToggleControl) fpsToggleControl->SetIsOnWithoutNotify(false);
  testGroupText.clear();
  // A group without a value still gets its line, so group 3 reads "3: " with nothing after it.
  // Without a service all twelve lines look like that.
  for (int i = 0; i < kTestGroupLines; ++i)
    testGroupText += engine::Str(i, ": ", service ? service->GetTestGroupRawValue(i).value_or("") : "", "\n");
  Present();
  Hide();
}

void DebugMenuBase::Show() {
  if (visibleRoot) visibleRoot->SetActive(true);
  std::string build;
  // The build file is optional: with no Assets system, no such file or a failed load, the build
  // line stays blank.
  if (auto* assets = scene().GetSystem<engine::Assets>(); assets && assets->Exists("Orvane/buildVersion", ".txt"))
    build = assets->LoadText("Orvane/buildVersion").value_or("");
  versionsText = "app: " + engine::SystemInfo::ApplicationVersion() + "\n" + "build: " + build + "\n" + engine::SystemInfo::EngineVersion();
  // Needed on its own, since UpdateResolutionText returns before its Present when there is no
  // service.
  Present();
  UpdateResolutionText();
}

bool DebugMenuBase::Visible() const { return visibleRoot && visibleRoot->activeSelf(); }

void DebugMenuBase::Hide() {
  if (visibleRoot) visibleRoot->SetActive(false);
}

void DebugMenuBase::OnClickMediationDebugger() {
  if (systemService) systemService->ShowMediationDebugger();
  engine::Log::Info("Show MediationDebugger");
}

// fpsToggle follows the control even when there is no service to pass the value to.
void DebugMenuBase::OnToggleFpsView(bool on) {
  fpsToggle = on;
  if (systemService) systemService->SetEnableFpsView(on);
}

void DebugMenuBase::UpdateResolutionText() {
  if (!systemService) return;
  resolutionText = engine::Str(systemService->ScreenWidth(), " x ", systemService->ScreenHeight(), " dpi=", systemService->ScreenDpi());
  Present();
}

void DebugMenuBase::Update() {
  // Polls the screen size now and then instead of on each frame: 64 frames are about 1.07 s at 60
  // fps.
  if (time().frameCount() % 64 == 0) UpdateResolutionText();
}

}  // namespace Orvane::HyperCasual
