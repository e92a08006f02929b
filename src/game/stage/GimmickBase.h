#pragma once
#include "engine/core/Component.h"

namespace Game {

// Marks a stage object as a gimmick (a bumper, a belt, a saw) for tools and level checks.
class GimmickBase : public engine::Component {};

}  // namespace Game
