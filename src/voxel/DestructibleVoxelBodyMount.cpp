/*
 * On waking, builds the named body onto this object's skeleton and hands the resulting skinned
 * mesh to a voxel ragdoll. _body is set only after the build has succeeded and the skinned
 * component has been found, so IsBuilt stays false after a failure. FindBone walks the live
 * hierarchy on each call instead of keeping a list.
 */
#include "voxel/DestructibleVoxelBodyMount.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "voxel/DestructibleVoxelBodyBuilder.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelRagdoll.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"

namespace MeshVoxelization {

namespace {

// A match needs both the name and a bone component; an object with the name alone does not end the
// search, which goes on below it.
DestructibleVoxelBone* FindBoneBelow(const engine::Transform& t, const std::string& name) {
  for (engine::Transform* child : t.children()) {
    if (child->gameObject().name() == name)
      if (auto* bone = child->gameObject().GetComponent<DestructibleVoxelBone>()) return bone;
    if (DestructibleVoxelBone* found = FindBoneBelow(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

void DestructibleVoxelBodyMount::Awake() {
  if (IsBuilt()) return;
  const std::string who = "[DestructibleVoxelBodyMount] " + gameObject().name();
  if (_bodyName.empty()) {
    engine::Log::Error(who + ": no body named");
    return;
  }
  // Has to come before BuildOnto, which adds its components without looking for existing ones.
  if (gameObject().GetComponent<DestructibleVoxelSkinnedMesh>()) {
    engine::Log::Error(who + ": already wears a voxel body; \"" + _bodyName + "\" not built");
    return;
  }
  if (!DestructibleVoxelBodyBuilder::BuildOnto(scene(), _bodyName, gameObject())) return;
  auto* body = gameObject().GetComponent<DestructibleVoxelSkinnedMesh>();
  // A body of another kind builds too, but with a different mesh component, so the lookup comes
  // back null.
  if (!body) {
    engine::Log::Error(who + ": \"" + _bodyName + "\" is not a skinned body");
    return;
  }
  _body = body;
  // Unset means the voxel ragdoll of the fighter the skeleton belongs to.
  if (!_destructibleVoxelRagdoll.Get()) _destructibleVoxelRagdoll = GetComponentInParent<DestructibleVoxelRagdoll>();
  if (DestructibleVoxelRagdoll* ragdoll = _destructibleVoxelRagdoll.Get()) ragdoll->_destructibleVoxelSkinnedMesh = body;
}

DestructibleVoxelBone* DestructibleVoxelBodyMount::FindBone(const std::string& name) const {
  return FindBoneBelow(transform(), name);
}

}  // namespace MeshVoxelization
