#pragma once
// Surfaces on the Bullet side. Only the physics module's own .cpp files include this.
class btCollisionObject;

namespace engine {
class Collider;
}

namespace engine::physics_detail {

struct BodyRecord;

// Makes Bullet combine the two sides of every contact by their materials' rules; once per process.
void InstallSurfaceCombiners();
// The surface of a static solid: its collider's material, or the default.
void ApplySurface(btCollisionObject& object, const Collider& collider);
// The surface of a body: the material of its first solid collider that has one, or the default.
void ApplySurface(BodyRecord& body);

}  // namespace engine::physics_detail
