/*
 * Registers the stage component types under the names and fields that stage content uses. Two
 * templates hold the field lists that several volumes share, and the three group functions chain
 * each type's own fields onto them. RegisterStageTypes is the single entry point that runs the
 * groups.
 */
#include "game/stage/StageTypes.h"

#include "engine/anim/Animator.h"
#include "engine/assets/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/stage/BlockingBounds.h"
#include "game/stage/BumperOuter.h"
#include "game/stage/ClearBounds.h"
#include "game/stage/DamageBounds.h"
#include "game/stage/DeadBounds.h"
#include "game/stage/ForceBounds.h"
#include "game/stage/GimmickBase.h"
#include "game/stage/GimmickBumper.h"
#include "game/stage/GimmickConveyor.h"
#include "game/stage/GimmickIce.h"
#include "game/stage/GimmickSaw.h"
#include "game/stage/GimmickWind.h"
#include "game/stage/HitParticleSaw.h"
#include "game/stage/SphericalArrangementBehaviours.h"
#include "game/stage/SphericalArrangementController.h"
#include "game/stage/SphericalArrangementLinearUpdater.h"
#include "game/stage/SphericalArrangementPingPongUpdater.h"
#include "game/stage/TriggerBounds.h"
#include "utilities/CollisionEventHandlersBroadcast.h"

namespace Game {

namespace {

// The fields every stage volume shares.
template <class T>
engine::TypeBuilder<T> RegisterStageBounds(const char* name) {
  // Returns the builder so that callers can chain further fields. T must have all these members,
  // inherited or its own, or the instantiation fails to compile. A shared field added to
  // StageBoundsBase needs its line here to reach every volume registered through this helper.
  return engine::RegisterType<T>(name)
      .Field("_collisionEventHandlersBroadcast", &T::_collisionEventHandlersBroadcast)
      .Field("_rigidbody", &T::_rigidbody)
      .Field("_enabledActiveRagdollJointTimer", &T::_enabledActiveRagdollJointTimer)
      .Field("_activeRagdollJointTagName", &T::_activeRagdollJointTagName)
      .Field("_checkHasJointInterval", &T::_checkHasJointInterval)
      .Field("_enabledDestructibleVoxelPartsTimer", &T::_enabledDestructibleVoxelPartsTimer)
      .Field("_destructibleVoxelPartsTagName", &T::_destructibleVoxelPartsTagName)
      .Field("_checkHasPartsInterval", &T::_checkHasPartsInterval)
      .Field("_hitParticleBaseType", &T::_hitParticleBaseType);
}

// Adds the damage and push fields on top of the shared ones, for DamageBounds and GimmickSaw. Both
// register the same names, so renaming one here changes the content format of both.
template <class T>
engine::TypeBuilder<T> RegisterDamageBounds(const char* name) {
  return RegisterStageBounds<T>(name)
      .Field("_damageValue", &T::_damageValue)
      .Field("_minForcePower", &T::_minForcePower)
      .Field("_maxForcePower", &T::_maxForcePower)
      .Field("_forceMode", &T::_forceMode);
}

// The string is the name content uses and is separate from the C++ class name: renaming a class
// does not change it, and editing the string cuts off content that still uses the old one.
void RegisterVolumes() {
  // The base is registered as a type of its own, so a plain volume with only the hit effect can be
  // authored.
  RegisterStageBounds<StageBoundsBase>("Game::StageBoundsBase");
  RegisterDamageBounds<DamageBounds>("Game::DamageBounds");
  RegisterStageBounds<DeadBounds>("Game::DeadBounds");
  RegisterStageBounds<ForceBounds>("Game::ForceBounds");
  RegisterStageBounds<BlockingBounds>("Game::BlockingBounds");
  // Registers the relay alone instead of going through RegisterStageBounds, so none of the timer,
  // tag or effect fields can be authored on it.
  engine::RegisterType<ClearBounds>("Game::ClearBounds")
      .Field("_collisionEventHandlersBroadcast", &ClearBounds::_collisionEventHandlersBroadcast);
  using Trigger = TriggerBounds::TriggerType;
  // Pairs each kind's text name with its value. A new TriggerType enumerator needs a pair here as
  // well, because nothing derives the names from the enum.
  engine::RegisterEnum<Trigger>({{"Goal", Trigger::Goal},
                                 {"Restart", Trigger::Restart},
                                 {"Damage", Trigger::Damage},
                                 {"Dead", Trigger::Dead},
                                 {"Fall", Trigger::Fall},
                                 {"Buoyancy", Trigger::Buoyancy}});
  // Its relay field has the same name as the one on the stage volumes, but TriggerBounds derives
  // straight from Component, so the shared helper does not fit it.
  engine::RegisterType<TriggerBounds>("Game::TriggerBounds")
      .Field("_boundsTriggerType", &TriggerBounds::_boundsTriggerType)
      .Field("_collisionEventHandlersBroadcast", &TriggerBounds::_collisionEventHandlersBroadcast);
}

void RegisterGimmicks() {
  // Registered without any fields, so the name alone can be used.
  engine::RegisterType<GimmickBase>("Game::GimmickBase");
  // Has force limits and a force mode like the damage volumes but registers no damage value, so it
  // builds on the plain stage helper and lists them itself.
  RegisterStageBounds<GimmickBumper>("Game::GimmickBumper")
      .Field("_animator", &GimmickBumper::_animator)
      .Field("_minForcePower", &GimmickBumper::_minForcePower)
      .Field("_maxForcePower", &GimmickBumper::_maxForcePower)
      .Field("_fireInterval", &GimmickBumper::_fireInterval)
      .Field("_forceMode", &GimmickBumper::_forceMode);
  engine::RegisterType<BumperOuter>("Game::BumperOuter").Field("_targetTransform", &BumperOuter::_targetTransform);
  // The limits here are _minForce and _maxForce, not the _minForcePower and _maxForcePower of the
  // bumper and damage volumes; content has to use the matching spelling.
  RegisterStageBounds<GimmickConveyor>("Game::GimmickConveyor")
      .Field("_minForce", &GimmickConveyor::_minForce)
      .Field("_maxForce", &GimmickConveyor::_maxForce)
      .Field("_forceMode", &GimmickConveyor::_forceMode)
      .Field("_meshRenderer", &GimmickConveyor::_meshRenderer)
      .Field("_scrollSpeed", &GimmickConveyor::_scrollSpeed);
  // Nothing beyond the shared fields is authored for this one.
  RegisterStageBounds<GimmickIce>("Game::GimmickIce");
  // Starts from the damage helper, so it carries the shared fields, the damage fields and the
  // three rotation fields below.
  RegisterDamageBounds<GimmickSaw>("Game::GimmickSaw")
      .Field("_rotateRigidbody", &GimmickSaw::_rotateRigidbody)
      .Field("_rotateDeltaAngle", &GimmickSaw::_rotateDeltaAngle)
      .Field("_rotationSlerpRate", &GimmickSaw::_rotationSlerpRate);
  // This is the kind of name a volume's _hitParticleBaseType holds, so the two strings have to
  // agree.
  engine::RegisterType<HitParticleSaw>("Game::HitParticleSaw");
  RegisterStageBounds<GimmickWind>("Game::GimmickWind")
      .Field("_windForce", &GimmickWind::_windForce)
      .Field("_windParticleSystem", &GimmickWind::_windParticleSystem);
}

// The controller holds the placement and lists its behaviours; the two updaters that move it are
// registered as separate types, each with its own orbit line settings.
void RegisterOrbits() {
  using C = SphericalArrangementController;
  engine::RegisterType<C>("Game::SphericalArrangementController")
      .Field("_targetTransform", &C::_targetTransform)
      .Field("_polar", &C::_polar)
      .Field("_elevation", &C::_elevation)
      .Field("_radius", &C::_radius)
      .Field("_enabledAutoUpdateTransform", &C::_enabledAutoUpdateTransform)
      .Field("_sphericalArrangementBehaviours", &C::_sphericalArrangementBehaviours);
  using L = SphericalArrangementLinearUpdater;
  engine::RegisterType<L>("Game::SphericalArrangementLinearUpdater")
      .Field("_movePolarSpeed", &L::_movePolarSpeed)
      .Field("_moveElevationSpeed", &L::_moveElevationSpeed)
      .Field("_orbitLineRenderer", &L::_orbitLineRenderer)
      .Field("_orbitLineMaxPositions", &L::_orbitLineMaxPositions)
      .Field("_orbitLineStepMultiplier", &L::_orbitLineStepMultiplier);
  using P = SphericalArrangementPingPongUpdater;
  // Only the authored fields appear. The starting angles and the timers are private and are set up
  // in Awake, so they are not part of the content.
  engine::RegisterType<P>("Game::SphericalArrangementPingPongUpdater")
      .Field("_movePolarRange", &P::_movePolarRange)
      .Field("_polarPingPongAnimationCurve", &P::_polarPingPongAnimationCurve)
      .Field("_polarPingPongPeriod", &P::_polarPingPongPeriod)
      .Field("_initialPolarOffset", &P::_initialPolarOffset)
      .Field("_moveElevationRange", &P::_moveElevationRange)
      .Field("_elevationPingPongAnimationCurve", &P::_elevationPingPongAnimationCurve)
      .Field("_elevationPingPongPeriod", &P::_elevationPingPongPeriod)
      .Field("_initialElevationOffset", &P::_initialElevationOffset)
      .Field("_orbitLineRenderer", &P::_orbitLineRenderer)
      .Field("_orbitLineMaxPositions", &P::_orbitLineMaxPositions)
      .Field("_orbitLineStepMultiplier", &P::_orbitLineStepMultiplier);
}

}  // namespace

// Call this before loading stage content that names these types.
void RegisterStageTypes() {
  RegisterVolumes();
  RegisterGimmicks();
  RegisterOrbits();
}

}  // namespace Game
