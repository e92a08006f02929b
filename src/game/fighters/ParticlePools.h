#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "game/fighters/ParticleBase.h"
#include "game/fighters/ParticlePoolInfo.h"
#include "utilities/SceneObjectPool.h"

namespace Game {

// The stage's pools of hit particles, one per particle class, keyed by the class's qualified
// name ("Game::HitParticleSaw").
class ParticlePools : public engine::Component {
 public:
  using Pool = Utilities::SceneObjectPool<ParticleBase>;

  // Authored.
  std::vector<ParticlePoolInfo> _particlePoolInfoList;

  // Spawns every listed pool under the level's physics root.
  void Initialize();
  // The pool under `key`, or null with an error when there is none.
  Pool* ResolvePool(const std::string& key) const;
  template <class T>
  Pool* ResolvePool() const {
    return ResolvePool(KeyOf(std::type_index(typeid(T))));
  }
  // The key of a particle class: its registered content name.
  static std::string KeyOf(std::type_index type);

  void OnDestroy() override;

 private:
  std::map<std::string, std::unique_ptr<Pool>> _poolDict;
};

}  // namespace Game
