/*
 * Places one fighter from a prefab under an authored parent and passes its controller to the
 * level. The size set on the spawner's own transform is moved to the fighter, so a designer scales
 * the spawner to scale the fighter.
 */
#include "game/match/ParticipantControllerSpawner.h"

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/fighters/ParticipantController.h"

namespace Game {

ParticipantController* ParticipantControllerSpawner::Spawn() {
  const float s = transform().localScale().x;
  // The scale is read first and then reset. If the parent sits beneath the spawner, a scale of 1.5
  // left here would apply twice and give 2.25.
  transform().SetLocalScale(engine::Vector3::one());
  engine::GameObject* parent = _participantParent.Get();
  engine::Assets& assets = scene().EnsureSystem<engine::Assets>();
  engine::GameObject* copy = assets.Instantiate(_participantControllerPrefab, parent ? &parent->transform() : nullptr);
  if (!copy) {
    engine::Log::Error("[ParticipantControllerSpawner] cannot place " + _participantControllerPrefab + ": " + assets.lastError());
    return nullptr;
  }
  copy->transform().SetLocalScale({s, s, s});
  copy->transform().SetLocalRotation(engine::Quaternion::identity());
  copy->transform().SetLocalPosition(engine::Vector3::zero());
  auto* controller = copy->GetComponent<ParticipantController>();
  if (!controller) engine::Log::Error("[ParticipantControllerSpawner] " + _participantControllerPrefab + " has no participant controller");
  return controller;
}

engine::Vector3 ParticipantControllerSpawner::InitialWorldPosition() const { return transform().position(); }

// Loads the prefab's data without placing anything and reports whether that worked.
bool ParticipantControllerSpawner::LoadPrefab(engine::Assets& assets, const std::string& path) {
  return assets.LoadJson(path) != nullptr;
}

}  // namespace Game
