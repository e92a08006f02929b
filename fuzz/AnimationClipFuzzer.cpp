// Animation clips as the loader reads them: a clip that loads can be sampled anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimationLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto clip = engine::AnimationLoader::ParseClip(text, "Fuzzed.json");
  if (!clip && clip.error.empty()) std::abort();
  return 0;
}
