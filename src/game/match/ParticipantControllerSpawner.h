#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Assets;
}

namespace Game {

class ParticipantController;

// A spawn point: copies a fighter template under its parent. The spawner's own scale sets the
// fighter's size and is used up by the first spawn, so a respawn comes back at scale 1.
class ParticipantControllerSpawner : public engine::Component {
 public:
  static constexpr const char* ENEMY_PREFAB_PATH = "Participants/Enemy";

  // Authored.
  std::string _participantControllerPrefab;
  engine::Ref<engine::GameObject> _participantParent;  // may be empty: the copy is placed at the scene's root

  // The spawned controller, or null (logged) when the template cannot be placed or has none.
  ParticipantController* Spawn();
  engine::Vector3 InitialWorldPosition() const;
  void SetParticipantControllerPrefab(std::string path) { _participantControllerPrefab = std::move(path); }

  static std::string ResolveEnemyPrefabPath() { return ENEMY_PREFAB_PATH; }
  // Whether `path` names a fighter template that can be placed.
  static bool LoadPrefab(engine::Assets& assets, const std::string& path);
};

}  // namespace Game
