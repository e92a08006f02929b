/*
 * Copies the main camera's rotation rather than aiming at its position; with no main camera the
 * object keeps its rotation.
 */
#include "game/match/LookAtCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace Game {

void LookAtCamera::FixedUpdate() {
  if (engine::Camera* camera = engine::Camera::Main(scene())) transform().SetRotation(camera->transform().rotation());
}

}  // namespace Game
