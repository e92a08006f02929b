/*
 * Answers scene queries through the PhysicsWorld system of the scene passed in, asked for again on
 * every call, so no state is held here. Raycasts hand their arguments on unchanged; the layer
 * lookups read that world's current table, so their answers can differ between scenes.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Physics::Raycast(Scene& scene, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  return scene.EnsureSystem<PhysicsWorld>().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
  return scene.EnsureSystem<PhysicsWorld>().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

int Physics::NameToLayer(Scene& scene, std::string_view name) {
  return scene.EnsureSystem<PhysicsWorld>().layers().NameToLayer(name);
}

// Returns a copy, so the string outlives a later change to the table.
std::string Physics::LayerToName(Scene& scene, int layer) {
  return scene.EnsureSystem<PhysicsWorld>().layers().LayerToName(layer);
}

}  // namespace engine
