#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class ReadContext;
class Texture;

// Registers the screen UI's components (canvas, rect transform, image, text, button, canvas
// group, slider) so that UI layouts can be written as templates.
void RegisterUiTypes();

// Reads a sprite named by resource path ("UI/Sprites/SoundOn", a PNG below the resource root)
// for a component of `owner`'s scene; null in JSON means no sprite.
bool ReadSprite(Component& owner, const nlohmann::ordered_json& value, std::shared_ptr<const Texture>& out, ReadContext& ctx);

}  // namespace engine
