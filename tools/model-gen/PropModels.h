#pragma once
#include "ModelDescription.h"

namespace ModelGen {

// Breakable stage props, standing on y = 0: a 0.6 m wooden crate and a 2 m stone pillar.
ModelDescription MakeCrate();
ModelDescription MakePillar();

}  // namespace ModelGen
