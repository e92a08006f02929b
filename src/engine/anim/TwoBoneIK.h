#pragma once
#include <optional>

#include "engine/math/Vector.h"

namespace engine {

class Transform;

// Turns `root` and `mid` (upper arm and forearm, or thigh and shin) so that `end` reaches
// `target`, or points straight at it when it is out of reach. The limb keeps bending in the plane
// of its current pose; with a hint it is swung about the root-to-target line until the middle
// joint points towards the hint, by `hintWeight`. `end` keeps its world rotation.
void SolveTwoBoneIK(Transform& root, Transform& mid, Transform& end, Vector3 target,
                    std::optional<Vector3> hint = std::nullopt, float hintWeight = 1.0f);

}  // namespace engine
