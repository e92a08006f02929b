#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/stage/StageBoundsBase.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Game {

// A belt that shoves whoever steps on it (a random push between two vectors per contact) and
// scrolls its texture at its speed.
class GimmickConveyor : public StageBoundsBase {
 public:
  static constexpr const char* SCROLL_SPEED_PROPERTY = "_Speed";

  // Authored.
  engine::Vector3 _minForce;
  engine::Vector3 _maxForce;
  engine::ForceMode _forceMode = engine::ForceMode::Impulse;
  engine::Ref<engine::MeshRenderer> _meshRenderer;
  float _scrollSpeed = 0.0f;

  // The belt renderer's own material, which scrolls.
  engine::Material* MaterialInstance() const { return _materialInstance; }

  void Awake() override;

 protected:
  void OnContactActiveRagdollJoint(ActiveRagdoll::ActiveRagdollJoint& joint) override;
  void OnContactDestructibleVoxelParts(MeshVoxelization::DestructibleVoxelParts& parts) override;

 private:
  engine::Vector3 RandomForce() const;

  engine::Material* _materialInstance = nullptr;
};

}  // namespace Game
