/*
 * Shows a message over the game once the device has been offline longer than a tolerance.
 * ManualUpdate is the driver: it counts offline time, eases animCurrent towards animGoal and has
 * to keep running for the window to open or close. TryShow compares the count with the tolerance
 * and lets Show set the goal to 1; a check that finds the network sets it back to 0.
 * ApplyAnimation turns animCurrent into colours and scale, which Present copies to the view.
 */
#include "services/NoConnectionWindow.h"

#include <cmath>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/NetworkReachability.h"
#include "engine/device/SystemInfo.h"
#include "engine/sequence/SequenceWaits.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/sdk/UiBlocks.h"

namespace Orvane::HyperCasual {

using engine::Log;
using engine::Str;

// Gives null when instantiation fails or the prefab lacks the component, so callers have to check
// the result.
NoConnectionWindow* NoConnectionWindow::Instantiate(engine::Scene& scene, engine::Transform* parent) {
  engine::GameObject* obj = scene.EnsureSystem<engine::Assets>().Instantiate(kResourcePath, parent);
  if (!obj) return nullptr;
  auto* window = obj->GetComponentInChildren<NoConnectionWindow>(true);
  if (!window) Log::Error(std::string("[NoConnectionWindow] ") + kResourcePath + " has no NoConnectionWindow");
  return window;
}

void NoConnectionWindow::Awake() { BuildView(); }

void NoConnectionWindow::BuildView() {
  engine::UiBlocks::MakeCanvas(gameObject(), kSortingOrder);
  engine::GameObject& backdrop = engine::UiBlocks::Element(gameObject(), "BlackScreen");
  blackScreen = &engine::UiBlocks::AddImage(backdrop, engine::Color(0, 0, 0, 0));
  if (!frameTransform) frameTransform = &engine::UiBlocks::Element(gameObject(), "Frame", {0.5f, 0.5f}, {860, 520});
  engine::UiBlocks::AddImage(*frameTransform, engine::Color(0.97f, 0.97f, 0.98f, 1.0f));
  engine::GameObject& iconObj = engine::UiBlocks::Element(*frameTransform, "Icon", {0.5f, 1.0f}, {120, 120}, {0, -110});
  icon = &engine::UiBlocks::AddImage(iconObj, engine::Color(0, 0, 0, 1));
  engine::GameObject& textObj = engine::UiBlocks::Element(*frameTransform, "Text", {0.5f, 0.35f}, {800, 200});
  messageText = &engine::UiBlocks::AddText(textObj, "", 48.0f, engine::ui::TextAnchor::MiddleCenter, engine::Color(0.1f, 0.1f, 0.12f, 1.0f));
}

void NoConnectionWindow::Present() {
  if (blackScreen) {
    blackScreen->color = blackScreenColor;
    blackScreen->SetEnabled(blackScreenEnabled);
  }
  if (icon) icon->color = iconColor;
  if (messageText) messageText->text = text;
  if (frameTransform) frameTransform->transform().SetLocalScale(frameScale);
}

bool NoConnectionWindow::Visible() const { return frameTransform && frameTransform->activeSelf(); }

void NoConnectionWindow::ManualStart(int tolerance) {
  animCurrent = 0.0f;
  torrelanceSeconds = static_cast<float>(tolerance);
  ApplyAnimation();
}

void NoConnectionWindow::ManualUpdate(float deltaTime) {
  // Eases by a share of the remaining gap: at 60 fps each frame covers 16/60, about 27 percent.
  animCurrent += (animGoal - animCurrent) * time().deltaTime() * 16.0f;
  if (Visible()) ApplyAnimation();
  checkTimer += deltaTime;
  if (checkTimer >= checkInterval) {
    if (engine::NetworkReachability::IsReachable()) {
      // A single reachable check clears the whole offline count, so separate outages do not add
      // up.
      disconnection = 0.0f;
      animGoal = 0.0f;
    } else {
      disconnection += checkTimer;
    }
    checkTimer = 0.0f;
  }
}

void NoConnectionWindow::ApplyAnimation() {
  blackScreenColor = engine::Color(0, 0, 0, 0.5f * animCurrent);
  frameScale = engine::Vector3(0.75f * animCurrent, 0.75f * animCurrent, 1.0f);
  const float pulse = std::sin(time().unscaledTime() * 3.14159265f);  // 180 degrees per second
  // The sine runs from -1 to 1, so red swings between 0 and 0.4 once every two seconds.
  iconColor = engine::Color(0.2f * (1.0f + pulse), 0, 0, 1);
  // Easing only approaches 0, so a threshold ends it: from 1 at 60 fps that takes 21 frames.
  // Switching the frame off makes Visible false, which ends CoTryShow.
  if (animGoal == 0.0f && animCurrent < 1.0f / 512.0f) {
    blackScreenEnabled = false;
    if (frameTransform) frameTransform->SetActive(false);
  }
  Present();
}

bool NoConnectionWindow::TryShow() {
  if (engine::NetworkReachability::IsReachable()) return false;
  Log::Info(Str("CheckConnection : ", disconnection, " <> ", torrelanceSeconds));
  // Strictly greater: with a tolerance of 5, exactly 5 s offline does not show the window.
  if (disconnection > torrelanceSeconds) {
    Show();
    return true;
  }
  return false;
}

std::string NoConnectionWindow::MessageFor(engine::SystemLanguage language) {
  switch (language) {
    case engine::SystemLanguage::Chinese:
    case engine::SystemLanguage::ChineseSimplified: return "读取数据失败\n请检查您的网络连接状态";
    case engine::SystemLanguage::Japanese: return "データを読み込めません\n接続を確認してください";
    default: return "Can't load data\nCheck your connection";
  }
}

void NoConnectionWindow::Show() {
  blackScreenEnabled = true;
  // ManualUpdate applies the animation only while the frame is active, so it has to be switched on
  // here.
  if (frameTransform) frameTransform->SetActive(true);
  animGoal = 1.0f;
  text = MessageFor(engine::SystemInfo::Language());
  Present();
}

engine::Sequence NoConnectionWindow::CoTryShow() {
  // The result is not needed: the wait below also covers a window still open from an earlier call.
  TryShow();
  while (Visible()) co_await engine::NextFrame{};
}

}  // namespace Orvane::HyperCasual
