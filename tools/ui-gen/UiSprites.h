#pragma once
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace UiGen {

// One sprite of the game's screens: its file name (without ".png") and the picture.
struct UiSprite {
  std::string name;
  engine::Image image;
};

// Every sprite the game's UI layout names, painted in blocks.
std::vector<UiSprite> PaintUiSprites();

// `text` in block letters of palette colour `color` (A-Z, '?', '!', space).
std::vector<std::string> BlockText(const std::string& text, char color);

}  // namespace UiGen
