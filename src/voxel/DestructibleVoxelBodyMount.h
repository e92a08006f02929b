#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace MeshVoxelization {

class DestructibleVoxelBone;
class DestructibleVoxelRagdoll;
class DestructibleVoxelSkinnedMesh;

// Dresses a fighter's physical skeleton in a baked voxel body when it wakes. Content cannot point
// at the body's components (they do not exist until the body is built), so the mount hands them
// to the voxel ragdoll itself and keeps the bones at hand for whoever sets the fighter up next.
// It sits on the skeleton's root object (the one holding Hips); waking is early enough for the
// fighter's Initialize.
class DestructibleVoxelBodyMount : public engine::Component {
 public:
  std::string _bodyName;  // "DestructibleVoxelMeshes/<name>"
  engine::Ref<DestructibleVoxelRagdoll> _destructibleVoxelRagdoll;  // unset: the one above the mount
  std::string _headBoneName = "Head";

  void Awake() override;

  bool IsBuilt() const { return _body.Get() != nullptr; }
  DestructibleVoxelSkinnedMesh* Body() const { return _body.Get(); }
  // The voxel bone of that name below the mount, or null.
  DestructibleVoxelBone* FindBone(const std::string& name) const;
  DestructibleVoxelBone* HeadBone() const { return FindBone(_headBoneName); }

 private:
  engine::Ref<DestructibleVoxelSkinnedMesh> _body;
};

}  // namespace MeshVoxelization
