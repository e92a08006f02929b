// Paints the sprites of the game's screens as PNGs:
//   ui-gen <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "UiSprites.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: ui-gen <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  // An existing folder is not an error for create_directories, so running again into the same
  // folder works.
  if (ec) {
    std::fprintf(stderr, "ui-gen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const UiGen::UiSprite& sprite : UiGen::PaintUiSprites()) {
    const std::string file = (out / (sprite.name + ".png")).string();
    std::string error;
    // The first failed write ends the run with status 1; sprites written before it stay on disk,
    // and later ones are not attempted.
    if (!sprite.image.WritePng(file, error)) {
      std::fprintf(stderr, "ui-gen: %s\n", error.c_str());
      return 1;
    }
    // Reports the painted size, padding included.
    std::printf("%s %dx%d\n", file.c_str(), sprite.image.width, sprite.image.height);
  }
  return 0;
}
