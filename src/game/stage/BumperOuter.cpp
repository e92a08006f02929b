/*
 * Copies the target's position alone, leaving the shell's rotation untouched; without a target it
 * stays put.
 */
#include "game/stage/BumperOuter.h"

#include "engine/core/GameObject.h"

namespace Game {

void BumperOuter::Update() {
  if (engine::GameObject* target = _targetTransform.Get()) transform().SetPosition(target->transform().position());
}

}  // namespace Game
