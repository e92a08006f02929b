/*
 * Carries collider materials into Bullet and back. ApplySurface writes friction, bounce and packed
 * rules onto a collision object; for a contact, the installed callbacks rebuild both materials
 * from those fields and let PhysicMaterial combine them. The callbacks must be installed before
 * contacts are made, or Bullet's own combining is used.
 */
#include "engine/physics/PhysicMaterialBackend.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

// Bullet keeps friction and restitution on the object; the two combine rules ride in its third
// user index.
int PackRules(const PhysicMaterial& m) {
  // Friction rule in the low four bits, bounce rule in the next four: Maximum and Multiply pack to
  // 3 + 2 * 16 = 35.
  return static_cast<int>(m.frictionCombine) | (static_cast<int>(m.bounceCombine) << 4);
}

PhysicMaterial SurfaceOf(const btCollisionObject* object) {
  PhysicMaterial m;
  m.dynamicFriction = static_cast<float>(object->getFriction());
  m.bounciness = static_cast<float>(object->getRestitution());
  const int rules = object->getUserIndex3();
  // Objects that never had a surface applied keep Bullet's -1: the default rules.
  if (rules >= 0) {
    m.frictionCombine = static_cast<PhysicMaterialCombine>(rules & 0xF);
    m.bounceCombine = static_cast<PhysicMaterialCombine>((rules >> 4) & 0xF);
  }
  return m;
}

btScalar CombinedFriction(const btCollisionObject* a, const btCollisionObject* b) {
  return PhysicMaterial::CombineFriction(SurfaceOf(a), SurfaceOf(b));
}

btScalar CombinedRestitution(const btCollisionObject* a, const btCollisionObject* b) {
  return PhysicMaterial::CombineBounciness(SurfaceOf(a), SurfaceOf(b));
}

void Apply(btCollisionObject& object, const PhysicMaterial& m) {
  object.setFriction(m.dynamicFriction);
  object.setRestitution(m.bounciness);
  object.setUserIndex3(PackRules(m));
}

}  // namespace

void InstallSurfaceCombiners() {
  // These hooks are global in Bullet, so they affect all worlds in the process.
  gCalculateCombinedFrictionCallback = &CombinedFriction;
  gCalculateCombinedRestitutionCallback = &CombinedRestitution;
}

void ApplySurface(btCollisionObject& object, const Collider& collider) {
  Apply(object, collider.sharedMaterial() ? *collider.sharedMaterial() : PhysicMaterial{});
}

// A body has one surface for all its solids: the first collider with a material decides, otherwise
// the default applies.
void ApplySurface(BodyRecord& body) {
  if (!body.body) return;
  for (const ColliderRecord* c : body.solids)
    if (c->collider && c->collider->sharedMaterial()) {
      Apply(*body.body, *c->collider->sharedMaterial());
      return;
    }
  Apply(*body.body, PhysicMaterial{});
}

}  // namespace engine::physics_detail
