#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "utilities/TransformSyncTargets.h"

namespace engine {
class Animator;
}

namespace Utilities {

class RagdollController;

// Poses a shown skeleton between a physical ragdoll (blend 0) and an animated skeleton (blend 1),
// bone by bone, matched by object name.
class RagdollAnimationBlender : public engine::Component {
 public:
  // Authored.
  engine::Ref<RagdollController> _visibleMeshRagdollController;
  engine::Ref<engine::GameObject> _visibleMeshBoneRoot;
  engine::Ref<RagdollController> _targetRagdollController;
  engine::Ref<engine::GameObject> _targetRagdollBoneRoot;
  engine::Ref<engine::Animator> _targetAnimator;
  engine::Ref<RagdollController> _targetAnimatorRagdollController;
  engine::Ref<engine::GameObject> _targetAnimationBoneRoot;
  float _blendRate = 0.0f;

  void Init();
  const std::vector<TransformSyncTargets>& SyncTargets() const { return _transformSyncTargets; }

  void FixedUpdate() override;

 private:
  std::vector<TransformSyncTargets> _transformSyncTargets;
};

}  // namespace Utilities
