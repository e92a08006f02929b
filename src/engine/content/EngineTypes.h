#pragma once

namespace engine {

// Registers the authored fields of the engine's own components (bodies, colliders, joints,
// animators, cameras) and the enumerations content names, so templates can build them.
void RegisterEngineTypes();

}  // namespace engine
