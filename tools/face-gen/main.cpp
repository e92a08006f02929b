// Draws the fighters' three faces as PNGs:
//   face-gen <output folder> [size]   (size in pixels, 64 by default)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FacePainter.h"

// Exit codes separate the causes: 2 for bad arguments, 1 when the folder or a PNG cannot be
// written. The first face that fails ends the run, and faces written before it stay on disk.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: face-gen <output folder> [size]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // atoi gives 0 for text without a leading number, so the range check below rejects that too;
  // "64px" still reads as 64.
  const int size = argc > 2 ? std::atoi(argv[2]) : 64;
  if (size < 8 || size > 1024) {
    std::fprintf(stderr, "face-gen: size must be 8 to 1024 pixels, got '%s'\n", argc > 2 ? argv[2] : "");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  if (ec) {
    std::fprintf(stderr, "face-gen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (auto face : {FaceGen::Face::Default, FaceGen::Face::Damaged, FaceGen::Face::Dead}) {
    const std::string file = (out / (FaceGen::FaceName(face) + ".png")).string();
    std::string error;
    if (!FaceGen::PaintFace(face, size).WritePng(file, error)) {
      std::fprintf(stderr, "face-gen: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
  }
  return 0;
}
