#pragma once
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Scene;

// Scene queries in the shape game code expects; each goes to the scene's PhysicsWorld.
class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Nearest hit along the ray within maxDistance (direction need not be normalised).
  static bool Raycast(Scene& scene, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      std::uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
    return Raycast(scene, ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
  }
  // Every collider the ray crosses, nearest first.
  static std::vector<RaycastHit> RaycastAll(Scene& scene, Vector3 origin, Vector3 direction,
                                            float maxDistance = kInfinity,
                                            std::uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  static int NameToLayer(Scene& scene, std::string_view name);
  static std::string LayerToName(Scene& scene, int layer);
};

}  // namespace engine
