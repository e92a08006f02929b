#pragma once
#include <filesystem>
#include <string>

namespace engine {
class Scene;
}

namespace Showcase {

// The renderer's show scene: a floor under a gradient sky, animated box-bone humanoids each
// wearing a shell of small cubes drawn through one voxel batch, a particle burst, a trail on a
// hand, a name label, an orbit line and a UI button with text. Used by the "showcase"
// sandbox and by the render benchmark (which asks for more figures).
struct Options {
  int figures = 1;
  bool hud = true;
};

// Builds the scene; returns false with the reason when a resource is missing.
bool BuildShowcaseScene(engine::Scene& scene, const std::filesystem::path& contentRoot, const Options& options,
                        std::string& error);

}  // namespace Showcase
