#pragma once
#include "ModelDescription.h"

namespace ModelGen {

// The fighter: a chunky low-poly humanoid, 1.72 m tall, in T-pose, feet on y = 0, facing +Z,
// skinned to the game's humanoid bone set.
ModelDescription MakeHumanoid();

}  // namespace ModelGen
