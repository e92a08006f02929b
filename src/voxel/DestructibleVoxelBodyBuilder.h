#pragma once
#include <string>

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace MeshVoxelization {

struct VoxelBodyData;
class VoxelBodyLibrary;

// Turns a baked body into scene objects: the body object with its batch, the bone tree (fighters),
// one object per part with its box collider and part component, the part lists, the limb-cut
// groups and the weapon anchors. The body is not initialised: its owner does that.
class DestructibleVoxelBodyBuilder {
 public:
  // "DestructibleVoxelMeshes/<name>" from the scene's content root; nullptr after an error line.
  static engine::GameObject* Instantiate(engine::Scene& scene, const std::string& name, engine::Transform* parent);
  // A body registered with the scene's library under `name` (loaded or added by hand).
  static engine::GameObject* Build(engine::Scene& scene, const std::string& name, engine::Transform* parent);
  // Puts the body onto an existing skeleton (a fighter's physical ragdoll): the body's components
  // go on `bodyObject`, each bone onto the object of the same name below it (made when missing),
  // so the ragdoll joint and the voxel bone share their object. Returns false after an error line.
  static bool BuildOnto(engine::Scene& scene, const std::string& name, engine::GameObject& bodyObject);

 private:
  static void Populate(engine::Scene& scene, const std::string& name, engine::GameObject& root, bool onSkeleton);
};

}  // namespace MeshVoxelization
