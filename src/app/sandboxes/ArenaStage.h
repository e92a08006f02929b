#pragma once

namespace engine {
class Camera;
class Scene;
struct Vector3;
}  // namespace engine

namespace Sandboxes {

// The development scenes' flat arena: a gradient sky with its ambient light, a sun that casts
// shadows, and a wide floor that is seen and collided with.
void BuildArenaStage(engine::Scene& scene, float floorSize);

// The arena's gradient sky and ambient light alone.
void SetArenaSky(engine::Scene& scene);

// The main camera looking along +Z at `target` from `distance` in front, the way the fight is
// seen from the side (+X is screen right).
engine::Camera& AddSideCamera(engine::Scene& scene, const engine::Vector3& target, float distance);

// Shows the physics world's collider and joint outlines over the picture, refreshed every frame.
void ShowPhysicsOutlines(engine::Scene& scene);

}  // namespace Sandboxes
