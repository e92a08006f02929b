#pragma once
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/device/SystemInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/sequence/Sequence.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Orvane::HyperCasual {

// Holds the game between levels while the device has been offline for too long: it counts
// continuous offline time from periodic reachability checks, shows itself when asked after more
// than the tolerance, and fades out once a check finds the network again.
class NoConnectionWindow : public engine::Component {
 public:
  static constexpr const char* kResourcePath = "Orvane/Prefabs/NoConnectionWindow";
  static constexpr int kSortingOrder = 10000;

  // ---- authored ----
  engine::Ref<engine::GameObject> frameTransform;  // its active state is the window's visibility
  float checkInterval = 1.0f;

  // ---- what the window draws (mirrored into its UI elements) ----
  bool blackScreenEnabled = false;
  engine::Color blackScreenColor{0, 0, 0, 0};
  engine::Vector3 frameScale{0, 0, 1};
  engine::Color iconColor{0, 0, 0, 1};
  std::string text;

  static NoConnectionWindow* Instantiate(engine::Scene& scene, engine::Transform* parent);

  void Awake() override;
  void ManualStart(int torrelanceSeconds);
  void ManualUpdate(float deltaTime);
  engine::Sequence CoTryShow();
  bool TryShow();
  void Show();
  void Hide() { animGoal = 0.0f; }
  void ApplyAnimation();
  bool Visible() const;

  float Disconnection() const { return disconnection; }
  float AnimGoal() const { return animGoal; }
  float AnimCurrent() const { return animCurrent; }

  // The message for the system language.
  static std::string MessageFor(engine::SystemLanguage language);

 private:
  void BuildView();
  void Present();

  engine::Ref<engine::ui::Image> blackScreen;
  engine::Ref<engine::ui::Image> icon;
  engine::Ref<engine::ui::Text> messageText;
  float animGoal = 0.0f;
  float animCurrent = 0.0f;
  float disconnection = 0.0f;
  float torrelanceSeconds = std::numeric_limits<float>::max();
  float checkTimer = 0.0f;
};

}  // namespace Orvane::HyperCasual
