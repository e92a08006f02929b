#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace Game {

// The strip of the current five-level unit: one highlight per normal slot, in slot order, and
// the boss slot's highlight; plus the level caption.
class UILevelProgress : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> _levelNumberText;
  engine::Ref<engine::GameObject> _progressGaugeObj;
  std::vector<engine::Ref<engine::GameObject>> _normalLevelActiveImageObjects;
  engine::Ref<engine::GameObject> _bossLevelActiveImageObj;

  // Every highlight off.
  void ManualStart();
  // Caption "Level " followed by n.
  void UpdateLevelNumber(int n);
  // Lights the normal slot at `index` only; an index past the last slot lights none.
  void ActiveNormalLevel(int index);
  void ActiveBossLevel();
  void Show(bool levelProgressGaugeEnabled, bool levelNumberEnabled);

 private:
  void SetNormal(int litIndex);
  void SetBoss(bool on);
};

}  // namespace Game
