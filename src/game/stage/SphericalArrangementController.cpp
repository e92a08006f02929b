/*
 * Turns two angles and a radius into a place on a sphere around the world origin and orients the
 * target there. In each physics step the behaviours run first and UpdateTransform second, so the
 * target shows the angles of that same step. GetOrbitPositions runs the same conversion along a
 * range of angles without changing any state.
 */
#include "game/stage/SphericalArrangementController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "game/stage/SphericalArrangementBehaviours.h"

namespace Game {

namespace {
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;
// How far above the target the point that tells its up direction lies, in degrees of elevation.
constexpr float kUpProbeDegrees = 0.01f;
}  // namespace

// Elevation raises y and shrinks the horizontal circle by its cosine; polar runs from x towards z.
// Radius 2, polar 0 and an elevation of 90 degrees give (0, 2, 0), up to rounding.
engine::Vector3 SphericalArrangementController::SphericalToCartesian(float radius, float polar, float elevation) {
  return {radius * std::cos(elevation) * std::cos(polar), radius * std::sin(elevation),
          radius * std::cos(elevation) * std::sin(polar)};
}

std::vector<engine::Vector3> SphericalArrangementController::GetOrbitPositions(float fromPolar, float toPolar, float deltaPolar,
                                                                               float fromElevation, float toElevation,
                                                                               float deltaElevation, int orbitLineMaxCount,
                                                                               bool) const {
  const bool polarLoop = deltaPolar > 0.0f && fromPolar == toPolar;
  const bool elevationLoop = deltaElevation > 0.0f && fromElevation == toElevation;
  // Adding 360 makes a range across zero count forwards: 350 to 10 is -340 + 360 = 20.
  const float polarSpan = polarLoop ? 360.0f : std::fmod(toPolar - fromPolar + 360.0f, 360.0f);
  const float elevationSpan = elevationLoop ? 360.0f : std::fmod(toElevation - fromElevation + 360.0f, 360.0f);
  // Equal ends without a positive step hold the angle still; its span is 0, so it counts as done
  // from the start.
  const bool polarFrozen = fromPolar == toPolar && deltaPolar <= 0.0f;
  const bool elevationFrozen = fromElevation == toElevation && deltaElevation <= 0.0f;
  std::vector<engine::Vector3> points;
  float dp = 0.0f, de = 0.0f;
  while (true) {
    points.push_back(SphericalToCartesian(_radius, (fromPolar + dp) * kDegreesToRadians, (fromElevation + de) * kDegreesToRadians));
    // Checked after the push, so one point comes back even for a limit of 0. It also ends walks
    // that never reach their span, such as a zero step between unequal ends.
    if (static_cast<int>(points.size()) >= orbitLineMaxCount) break;
    // Tested before the next step, so the last point can overshoot: a span of 20 with a step of 15
    // gives offsets 0, 15 and 30.
    const bool polarDone = dp >= polarSpan, elevationDone = de >= elevationSpan;
    // If just one angle loops, that loop alone decides the end, wherever the other has got to.
    // Otherwise both must finish, and the quicker one runs on past its span meanwhile.
    if (polarLoop && !elevationLoop) {
      if (polarDone) break;
    } else if (elevationLoop && !polarLoop) {
      if (elevationDone) break;
    } else if (polarDone && elevationDone) {
      break;
    }
    if (!polarFrozen) dp += deltaPolar;
    if (!elevationFrozen) de += deltaElevation;
  }
  return points;
}

void SphericalArrangementController::UpdateTransform() {
  const engine::Vector3 position =
      SphericalToCartesian(_radius, _polar * kDegreesToRadians, _elevation * kDegreesToRadians);
  // A point slightly higher on the same sphere; the direction to it is a tangent and so a usable
  // up vector even near the poles, where the world's vertical would run along the view direction.
  const engine::Vector3 above =
      SphericalToCartesian(_radius, _polar * kDegreesToRadians, (_elevation + kUpProbeDegrees) * kDegreesToRadians);
  const engine::Vector3 up = (above - position).normalized();
  engine::GameObject* target = _targetTransform.Get();
  if (!target) return;
  target->transform().SetPosition(position);
  // The position doubles as the outward direction because the sphere is centred on the origin.
  target->transform().SetRotation(engine::Quaternion::LookRotation(position, up));
}

void SphericalArrangementController::ApplyAuthoredValues() {
  for (const auto& ref : _sphericalArrangementBehaviours)
    if (SphericalArrangementBehaviours* behaviour = ref.Get()) behaviour->UpdateOrbitLine();
  UpdateTransform();
}

void SphericalArrangementController::Start() { ApplyAuthoredValues(); }

void SphericalArrangementController::FixedUpdate() {
  for (const auto& ref : _sphericalArrangementBehaviours)
    if (SphericalArrangementBehaviours* behaviour = ref.Get()) behaviour->ManualFixedUpdate();
  // When switched off, the behaviours still run, but the target waits for a direct UpdateTransform
  // call.
  if (_enabledAutoUpdateTransform) UpdateTransform();
}

}  // namespace Game
