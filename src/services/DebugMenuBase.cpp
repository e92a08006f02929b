#include "services/DebugMenuBase.h"

#include <cmath>
#include <cstdio>

#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/SystemInfo.h"
#include "services/SystemService.h"

namespace Orvane::HyperCasual {

void DebugMenuBase::Awake() {
  if (!visibleRoot) visibleRoot = &scene().CreateGameObject("VisibleRoot", &transform());
}

void DebugMenuBase::ManualStart(SystemService* service) {
  systemService = service;
  fpsToggle = false;  // switched off without telling anyone
  testGroupText.clear();
  for (int i = 0; i < kTestGroupLines; ++i)
    testGroupText += engine::Str(i, ": ", service ? service->GetTestGroupRawValue(i).value_or("") : "", "\n");
  Hide();
}

void DebugMenuBase::Show() {
  if (visibleRoot) visibleRoot->SetActive(true);
  std::string build;
  if (auto* assets = scene().GetSystem<engine::Assets>(); assets && assets->Exists("Orvane/buildVersion", ".txt"))
    build = assets->LoadText("Orvane/buildVersion").value_or("");
  versionsText = "app: " + engine::SystemInfo::ApplicationVersion() + "\n" + "build: " + build + "\n" + engine::SystemInfo::EngineVersion();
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

void DebugMenuBase::OnToggleFpsView(bool on) {
  fpsToggle = on;
  if (systemService) systemService->SetEnableFpsView(on);
}

void DebugMenuBase::UpdateResolutionText() {
  if (!systemService) return;
  resolutionText = engine::Str(systemService->ScreenWidth(), " x ", systemService->ScreenHeight(), " dpi=", systemService->ScreenDpi());
}

void DebugMenuBase::Update() {
  if (time().frameCount() % 64 == 0) UpdateResolutionText();
}

}  // namespace Orvane::HyperCasual
