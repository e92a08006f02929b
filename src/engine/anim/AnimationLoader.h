#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// A loaded asset, or the reason it could not be loaded ("<file>: <field>: <what is wrong>").
template <class T>
struct AnimationLoadResult {
  std::shared_ptr<const T> value;
  std::string error;
  explicit operator bool() const { return value != nullptr; }
};

// Reads clips and animator controllers authored as JSON. Paths are full file paths (the content
// root joined with the resource path, ".json" added when missing). A controller names its clips
// by resource paths relative to its own folder, and each clip is loaded once.
class AnimationLoader {
 public:
  static AnimationLoadResult<AnimationClip> LoadClip(const std::filesystem::path& file);
  static AnimationLoadResult<AnimatorController> LoadController(const std::filesystem::path& file);

  // The same from text; `source` names the text in error messages.
  static AnimationLoadResult<AnimationClip> ParseClip(std::string_view json, const std::string& source);
};

}  // namespace engine
