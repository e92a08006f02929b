/*
 * Decodes an image file with stb_image and copies the result into a new texture named after the
 * file without its extension.
 */
#include "engine/render/TextureFile.h"

#include <cstring>

#include <stb_image.h>

namespace engine {

std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& file, std::string& error) {
  int width = 0, height = 0, channels = 0;
  // The final 4 makes stb_image deliver four channels whatever the file has, so the copy below
  // fits RGBA8 exactly.
  stbi_uc* pixels = stbi_load(file.string().c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = file.string() + ": " + (reason ? reason : "cannot be read as an image");
    return nullptr;
  }
  auto texture = std::make_shared<Texture>(width, height, Texture::Format::RGBA8);
  std::memcpy(texture->mutablePixels().data(), pixels, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  // The decoder's buffer is ours to free once copied.
  stbi_image_free(pixels);
  texture->name = file.stem().string();
  texture->MarkChanged();
  return texture;
}

}  // namespace engine
