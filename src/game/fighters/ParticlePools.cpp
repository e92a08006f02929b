/*
 * Builds a pool for each listed template and files it under the class of the copies it spawned, so
 * lookups need the class and not the resource path. Filing and typed lookup both go through KeyOf,
 * which keeps their keys equal. A template that spawns nothing, or whose class already has a pool,
 * is logged and dropped while the rest still load. Lookups find nothing before Initialize or after
 * OnDestroy.
 */
#include "game/fighters/ParticlePools.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "utilities/ServiceLocator.h"
#include "voxel/PhysicsRoot.h"

namespace Game {

std::string ParticlePools::KeyOf(std::type_index type) {
  const engine::TypeInfo* info = engine::TypeRegistry::Global().Find(type);
  return info ? info->name : std::string(type.name());
}

void ParticlePools::Initialize() {
  engine::Transform* parent = nullptr;
  if (auto* root = Utilities::ServiceLocator::Resolve<MeshVoxelization::PhysicsRoot>()) parent = &root->transform();
  for (const ParticlePoolInfo& info : _particlePoolInfoList) {
    auto pool = std::make_unique<Pool>(scene(), info.ParticleBase, info.PoolNum, parent);
    if (pool->PoolObjects().empty() || !pool->PoolObjects().front()) {
      engine::Log::Error("[ParticlePools.Initialize] no particles spawned from '" + info.ParticleBase + "'");
      pool->DestroyPool();
      continue;
    }
    const ParticleBase& sample = *pool->PoolObjects().front().Get();
    // typeid on a reference to a polymorphic object yields its runtime class, so the key names the
    // derived particle class rather than ParticleBase.
    std::string key = KeyOf(std::type_index(typeid(sample)));
    if (_poolDict.count(key)) {
      engine::Log::Error("[ParticlePools.Initialize] a pool for " + key + " exists already; '" + info.ParticleBase +
                         "' is left out");
      pool->DestroyPool();
      continue;
    }
    _poolDict.emplace(std::move(key), std::move(pool));
  }
}

ParticlePools::Pool* ParticlePools::ResolvePool(const std::string& key) const {
  auto it = _poolDict.find(key);
  if (it != _poolDict.end()) return it->second.get();
  engine::Log::Error("[ParticlePools.ResolvePool] no pool for " + key);
  return nullptr;
}

void ParticlePools::OnDestroy() {
  for (auto& [key, pool] : _poolDict) pool->DestroyPool();
  _poolDict.clear();
}

}  // namespace Game
