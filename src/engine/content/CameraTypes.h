#pragma once

namespace engine {

// Registers the authored fields of virtual cameras, target groups and the camera brain, so camera
// rigs can be written as templates.
void RegisterCameraTypes();

}  // namespace engine
