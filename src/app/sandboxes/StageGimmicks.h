#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace Sandboxes {

// The gimmicks a development scene can put into the duel arena, by name.
const std::vector<std::string>& StageGimmickNames();

// Gives the arena the stage's particle pools (the saws' sparks) and places one gimmick by name
// (or "all": every one of them along the floor) around x = `middle`. Returns false with the
// reason for an unknown name or content that does not load. Call after the arena is built.
bool PlaceStageGimmicks(engine::Scene& scene, const std::string& name, float middle, std::string& error);

}  // namespace Sandboxes
