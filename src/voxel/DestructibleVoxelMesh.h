#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "utilities/SceneObjectPool.h"
#include "voxel/DamageData.h"
#include "voxel/DestructibleVoxelBoneSplitterList.h"
#include "voxel/DestructibleVoxelParticleParams.h"
#include "voxel/DestructibleVoxelPartsAttributes.h"

namespace MeshVoxelization {

class DestructibleVoxelParticle;
class DestructibleVoxelParts;
struct DestructibleVoxelMeshAttributesBase;

// A body of voxel parts: it counts its health in voxels, dies when too few remain and plays the
// dust of hits, breaks and death. The fighter body and the prop body derive from it.
class DestructibleVoxelMesh : public engine::Component {
 public:
  std::vector<DestructibleVoxelBoneSplitterList> _destructibleVoxelBoneSplitterLists;
  DestructibleVoxelPartsAttributes _destructibleVoxelPartsAttributes;
  std::string _destructParticle;  // resource path of the fallback dust template

  engine::Event<DestructibleVoxelMesh*> OnDead;
  engine::Event<DestructibleVoxelParts*> OnDestructedParts;

  ~DestructibleVoxelMesh() override;

  // Living voxels over initial voxels; above 1 once pieces have joined.
  float VoxelPartsRate() const;
  const std::vector<engine::Ref<DestructibleVoxelParts>>& VoxelParts() const { return _voxelParts; }
  const std::vector<engine::Ref<DestructibleVoxelParts>>& AliveVoxelParts() const { return _aliveVoxelParts; }
  bool IsDead() const { return _isDead; }
  int DefaultVoxelsCount() const { return _defaultVoxelsCount; }
  int AliveVoxelsCount() const { return _aliveVoxelsCount; }
  int AliveVoxelPartsCount() const { return _aliveVoxelPartsCount; }
  int VertexCount() const { return _vertexCount; }
  int PartsCount() const { return _partsCount; }
  DestructibleVoxelMeshAttributesBase* MeshAttributes() const { return _destructibleVoxelMeshAttributesBase; }
  DestructibleVoxelPartsAttributes& PartsAttributes() { return _destructibleVoxelPartsAttributes; }
  Utilities::SceneObjectPool<DestructibleVoxelParticle>* ParticlesPool() const { return _particlesPool.get(); }

  void CacheStats();
  // Breaks every remaining part off with its random push. The pushes are drawn at once; the
  // parts leave over a few physics steps (at most kBurstPartsPerStep each, spread over the whole
  // body), so a burst never brings hundreds of new bodies into one step.
  void DestructAllVoxelParts();
  bool IsBursting() const { return _burstNext < _burstQueue.size(); }
  virtual void Dead();
  virtual void EmitDeadParticle() {}
  virtual void TryDestructAllParts(DestructibleVoxelParts* part, const DamageData* damageData) = 0;
  void JoinParts(DestructibleVoxelParts* part);
  // Releases the next share of a running burst.
  void FixedUpdate() override;

  static constexpr std::size_t kBurstPartsPerStep = 120;
  // How long the pieces of one burst pass through each other while they fly apart.
  static constexpr float kBurstSeparationSeconds = 0.3f;

  // A new copy of the baked body "DestructibleVoxelMeshes/<name>"; nullptr (after an error line)
  // when it cannot be loaded.
  static engine::GameObject* InstantiateMesh(engine::Scene& scene, const std::string& name,
                                             engine::Transform* parent = nullptr);

 protected:
  void Initialize(DestructibleVoxelMeshAttributesBase* meshAttributes, const DestructibleVoxelPartsAttributes* partsAttributes);
  void InitializeParts(const std::function<void(DestructibleVoxelParts*)>& executeEachParts);
  void EmitParticle(const DestructibleVoxelParticleParams& parameters, float shapeRadius);

 private:
  void OnDestructedPartsHandler(DestructibleVoxelParts* part, const DamageData* damageData);
  void OnDamagedPartsHandler(DestructibleVoxelParts* part, const DamageData* damageData);
  void ReleaseBurstShare();

  int _vertexCount = 0;
  int _partsCount = 0;
  int _defaultVoxelsCount = 0;
  int _aliveVoxelsCount = 0;
  int _aliveVoxelPartsCount = 0;
  DestructibleVoxelMeshAttributesBase* _destructibleVoxelMeshAttributesBase = nullptr;
  std::vector<engine::Ref<DestructibleVoxelParts>> _voxelParts;
  std::vector<engine::Ref<DestructibleVoxelParts>> _aliveVoxelParts;
  bool _isDead = false;
  struct BurstPiece {
    engine::Ref<DestructibleVoxelParts> part;
    DamageData push;
  };
  std::vector<BurstPiece> _burstQueue;  // in release order
  std::size_t _burstNext = 0;
  std::uint32_t _burstGroup = 0;
  bool _burstShareWaiting = false;
  std::unique_ptr<Utilities::SceneObjectPool<DestructibleVoxelParticle>> _particlesPool;
  struct PartSubscription {
    engine::Ref<DestructibleVoxelParts> part;
    std::uint64_t destructed = 0;
    std::uint64_t damaged = 0;
  };
  std::vector<PartSubscription> _partSubscriptions;

 protected:
  int _currentCheckSameLinePartsIndex = 0;
};

}  // namespace MeshVoxelization
