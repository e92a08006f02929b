#pragma once
#include <memory>
#include <string>

namespace engine {
class Material;
}

namespace MeshVoxelization {

// Settings every part of one body shares: tag and layer of living parts, hit points, how
// debris behaves and how it flies into a fighter.
struct DestructibleVoxelPartsAttributes {
  std::string TagName = "Untagged";
  int LayerId = 0;
  float Mass = 1.0f;
  bool ColliderTriggerWhenAliving = true;  // a living part's collider is always a trigger
  bool ColliderTriggerWhenDestructed = false;
  std::shared_ptr<engine::Material> Material;
  float HitPoint = 100.0f;
  bool EnabledAutoHiddenWhenDestructed = true;
  float AutoHiddenDurationWhenDestructed = 4.0f;
  // Loose debris below this world height (m) leaves the world: the arenas' floors top out at 0 and
  // no camera, at most 28 m away with a 44 degree view, frames anything this far down.
  float DebrisKillHeight = -50.0f;
  float CheckableSameLineDuration = 1.0f;
  bool EnabledAutoDestructWhenEmptyNearestParts = true;
  float AutoDestructRateEmptyNearestParts = 0.0f;
  float AutoDestructIntervalWhenEmptyNearestParts = 0.1f;
  bool AllowReceiveDamage = true;
  bool EnabledAdsorption = false;
  float AdsorptionMinInterval = 0.8f;
  float AdsorptionMaxInterval = 1.5f;
  float AdsorptionMoveMinDuration = 0.8f;
  float AdsorptionMoveMaxDuration = 1.5f;
  float AdsorptionForceMultiplier = 100.0f;        // authored data; the flight does not use it
  float EnabledAdsorptionForceThreshold = 2.0f;    // authored data; the flight does not use it
  float EnabledAdsorptionDistanceThreshold = 2.0f;
  bool HidePartsWhenAdsorpted = true;
  std::shared_ptr<engine::Material> TrailMaterial;
  float TrailStartWidth = 0.1f;
  float TrailEndWidth = 0.1f;
  float TrailAliveTime = 0.1f;
  float TrailMinVertexPosition = 1.0f;
};

}  // namespace MeshVoxelization
