#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// Reads a PNG (or another format stb_image knows) into an RGBA8 texture. On failure returns
// null with a message naming the file.
std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
