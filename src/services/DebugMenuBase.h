#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine::ui {
class Text;
class Toggle;
}  // namespace engine::ui

namespace Orvane::HyperCasual {

class SystemService;

// The testers' hidden menu: versions, the assigned A/B values and the rendering resolution,
// the mediation debugger and the frame-time overlay switch. Games derive their own menu from it.
class DebugMenuBase : public engine::Component {
 public:
  static constexpr int kTestGroupLines = 12;
  static constexpr int kSortingOrder = 26000;

  // ---- authored ----
  engine::Ref<engine::GameObject> visibleRoot;

  // ---- what the menu shows ----
  std::string versionsText;
  std::string resolutionText;
  std::string testGroupText;
  bool fpsToggle = false;

  void Awake() override;
  virtual void ManualStart(SystemService* systemService);
  void Show();
  void Hide();
  bool Visible() const;
  void OnClickMediationDebugger();
  void OnClickClose() { Hide(); }
  void OnToggleFpsView(bool on);
  void UpdateResolutionText();
  void Update() override;

 protected:
  SystemService* systemService = nullptr;

 private:
  void BuildView();
  void Present();
  engine::Ref<engine::ui::Text> versionsLabel, resolutionLabel, testGroupLabel;
  engine::Ref<engine::ui::Toggle> fpsToggleControl;
};

}  // namespace Orvane::HyperCasual
