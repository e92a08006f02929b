#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/DrawnComponents.h"

namespace engine {

class Font;

// World-space text on its object's XY plane, read from the object's -Z side (a camera looking
// along +Z sees it the right way round), centred on the object, with an optional outline.
class TextLabel : public Component {
 public:
  enum class Alignment { Left, Center, Right };

  std::string text;
  float characterSize = 0.5f;  // world height of one line of text
  Color color = Color::white();
  Color outlineColor = Color::black();
  float outlineWidth = 0.0f;  // 0 none .. 1 thickest
  Alignment alignment = Alignment::Center;
  // Turn towards the camera instead of following the object's rotation.
  bool faceCamera = false;
  // Null: the renderer's default font.
  std::shared_ptr<const Font> font;

  void OnEnable() override { DrawnComponents::Enabled(*this); }
  void OnDisable() override { DrawnComponents::Disabled(*this); }
};

}  // namespace engine
