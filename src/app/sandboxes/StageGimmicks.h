#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace Sandboxes {

// The gimmicks a development scene can put into the duel arena, by name.
const std::vector<std::string>& StageGimmickNames();

// Places one gimmick by name (or "all": every one of them along the floor) around x = `middle`
// of the arena's floor, cutting the floor for a pit. Returns false with the reason for an unknown
// name or content that does not load. Call after the arena is built.
bool PlaceStageGimmicks(engine::Scene& scene, const std::string& name, float middle, std::string& error);

}  // namespace Sandboxes
