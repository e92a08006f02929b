#pragma once
// How the renderer reads a material's properties, a renderer's block first (internal).
#include <string_view>

#include "engine/render/Material.h"

namespace engine {

// A property from the renderer's block, else from its material.
const MaterialProperties::Value* Prop(const Material& m, const MaterialProperties* block, std::string_view n);
float PropFloat(const Material& m, const MaterialProperties* block, std::string_view n, float fallback);
Color PropColor(const Material& m, const MaterialProperties* block, std::string_view n, Color fallback);
const Texture* PropTexture(const Material& m, const MaterialProperties* block, std::string_view n);

// What renderers without a material draw with.
const Material& DefaultMaterial();

}  // namespace engine
