#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace Game {

class SphericalArrangementBehaviours;

// Places a stage object on a sphere around the world origin by two angles, facing away from the
// origin, and lets the behaviours beside it move the angles every physics step.
class SphericalArrangementController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::GameObject> _targetTransform;
  float _polar = 0.01f;      // degrees around the vertical axis
  float _elevation = 0.01f;  // degrees above the horizontal plane
  float _radius = 1.0f;
  bool _enabledAutoUpdateTransform = true;
  std::vector<engine::Ref<SphericalArrangementBehaviours>> _sphericalArrangementBehaviours;

  float Polar() const { return _polar; }
  float Elevation() const { return _elevation; }
  float Radius() const { return _radius; }
  void AddPolar(float delta) { _polar += delta; }
  void SetPolar(float value) { _polar = value; }
  void AddElevation(float delta) { _elevation += delta; }
  void SetElevation(float value) { _elevation = value; }
  void EnabledAutoUpdateTransform(bool enabled) { _enabledAutoUpdateTransform = enabled; }

  // Angles in radians.
  static engine::Vector3 SphericalToCartesian(float radius, float polar, float elevation);
  // Points along the orbit from one pair of angles to another (degrees), one per step, at most
  // `orbitLineMaxCount`. Equal ends with a positive step make a full loop of that angle.
  std::vector<engine::Vector3> GetOrbitPositions(float fromPolar, float toPolar, float deltaPolar, float fromElevation,
                                                 float toElevation, float deltaElevation, int orbitLineMaxCount,
                                                 bool isFill = false) const;

  // Puts the target where the angles say, now.
  void UpdateTransform();
  // Redraws every behaviour's orbit line and places the target: what a change of the authored
  // values needs. Runs once when the stage starts.
  void ApplyAuthoredValues();

  void Start() override;
  void FixedUpdate() override;
};

}  // namespace Game
