/*
 * Builds a scene hierarchy from a library entry in one pass: components on the root, then bones,
 * then parts, then the links among them and, for a skinned body, the cut groups and weapon
 * anchors. The baked data names bones and parts by index, so Populate keeps two vectors in the
 * order of the data and turns indices into handles once the objects exist. Build and BuildOnto
 * both make sure the entry loads and open a creation batch before calling Populate, which uses the
 * entry without checking it.
 */
#include "voxel/DestructibleVoxelBodyBuilder.h"

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/render/VoxelBatchRenderer.h"
#include "ragdoll/ActiveRagdollJoint.h"
#include "voxel/DestructibleVoxelBatchView.h"
#include "voxel/DestructibleVoxelBone.h"
#include "voxel/DestructibleVoxelParts.h"
#include "voxel/DestructibleVoxelSkinnedMesh.h"
#include "voxel/DestructibleVoxelStaticMesh.h"
#include "voxel/VoxelBodyLibrary.h"

namespace MeshVoxelization {

using namespace engine;

namespace {

// Turns part indices into handles, keeping order and duplicates. Indices outside the vector are
// dropped silently, so the result can be shorter than the input: with 10 parts, {2, -1, 10} yields
// one handle.
std::vector<Ref<DestructibleVoxelParts>> Resolve(const std::vector<int>& indices,
                                                 const std::vector<DestructibleVoxelParts*>& parts) {
  std::vector<Ref<DestructibleVoxelParts>> out;
  out.reserve(indices.size());
  for (int i : indices)
    if (i >= 0 && i < static_cast<int>(parts.size())) out.emplace_back(parts[static_cast<std::size_t>(i)]);
  return out;
}

std::shared_ptr<Material> BodyMaterial(const std::string& name, const std::shared_ptr<const Texture>& texture) {
  auto material = std::make_shared<Material>(ShaderKind::Voxel, name);
  // Without a texture the body gets a plain light grey.
  if (texture)
    material->SetMainTexture(texture);
  else
    material->SetMainColor(Color(0.85f, 0.85f, 0.85f, 1.0f));
  return material;
}

// The first object of that name below `parent`, depth first.
GameObject* FindByName(Transform& parent, const std::string& name) {
  // `parent` itself is not tested. A child's whole subtree is searched before its next sibling, so
  // a deep match under the first child wins over a direct second child.
  for (Transform* child : parent.children()) {
    if (child->gameObject().name() == name) return &child->gameObject();
    if (GameObject* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace

GameObject* DestructibleVoxelBodyBuilder::Instantiate(Scene& scene, const std::string& name, Transform* parent) {
  if (!scene.EnsureSystem<VoxelBodyLibrary>().Load(name)) return nullptr;
  return Build(scene, name, parent);
}

GameObject* DestructibleVoxelBodyBuilder::Build(Scene& scene, const std::string& name, Transform* parent) {
  std::shared_ptr<const VoxelBodyLibrary::Entry> entry = scene.EnsureSystem<VoxelBodyLibrary>().Load(name);
  if (!entry) return nullptr;
  // Nothing wakes up until the whole body is in place.
  Scene::CreationBatch batchScope(scene);
  // The name stored in the body wins; the requested name is used only when that one is empty.
  GameObject& root = scene.CreateGameObject(entry->Body.Name.empty() ? name : entry->Body.Name, parent);
  Populate(scene, name, root, false);
  return &root;
}

bool DestructibleVoxelBodyBuilder::BuildOnto(Scene& scene, const std::string& name, GameObject& bodyObject) {
  if (!scene.EnsureSystem<VoxelBodyLibrary>().Load(name)) return false;
  Scene::CreationBatch batchScope(scene);
  Populate(scene, name, bodyObject, true);
  return true;
}

void DestructibleVoxelBodyBuilder::Populate(Scene& scene, const std::string& name, GameObject& root, bool onSkeleton) {
  // Held for the whole function because `body` and the part meshes used below are references into
  // this entry.
  std::shared_ptr<const VoxelBodyLibrary::Entry> entry = scene.EnsureSystem<VoxelBodyLibrary>().Load(name);
  const VoxelBodyData& body = entry->Body;
  // Stays null for a body that is not skinned, which is what skips the cut groups and anchors at
  // the end.
  DestructibleVoxelSkinnedMesh* skinned = nullptr;
  if (body.Kind == VoxelBodyKind::Skinned)
    skinned = &root.AddComponent<DestructibleVoxelSkinnedMesh>();
  else
    root.AddComponent<DestructibleVoxelStaticMesh>();
  auto& batch = root.AddComponent<VoxelBatchRenderer>();
  batch.SetSharedMaterial(BodyMaterial(body.Name, entry->Texture));
  auto& view = root.AddComponent<DestructibleVoxelBatchView>();
  view._batchRenderer = &batch;

  std::vector<DestructibleVoxelBone*> bones(body.Bones.size(), nullptr);
  for (std::size_t i = 0; i < body.Bones.size(); ++i) {
    const VoxelBodyBone& b = body.Bones[i];
    Transform* boneParent = &root.transform();
    // Bones are created in list order, so only a parent with a lower index already has an object.
    // Bone 3 with parent 1 goes under bone 1; with parent 5 or -1 it goes under the root, since
    // bones[5] would still be null here.
    if (b.Parent >= 0 && static_cast<std::size_t>(b.Parent) < i) boneParent = &bones[static_cast<std::size_t>(b.Parent)]->transform();
    // The search starts at the parent found above, not at the root, so an object of the same name
    // in another branch of the skeleton is not taken.
    GameObject* existing = onSkeleton ? FindByName(*boneParent, b.Name) : nullptr;
    GameObject& obj = existing ? *existing : scene.CreateGameObject(b.Name, boneParent);
    // An object found on the skeleton keeps its current pose and scale; the baked ones apply only
    // to objects made here.
    if (!existing) {
      obj.transform().SetLocalPositionAndRotation(b.LocalPosition, b.LocalRotation);
      obj.transform().SetLocalScale(b.LocalScale);
    }
    auto& bone = obj.AddComponent<DestructibleVoxelBone>();
    // The joint woke before its voxel bone existed; introduce them.
    if (auto* joint = obj.GetComponent<ActiveRagdoll::ActiveRagdollJoint>(); joint && !joint->_destructibleVoxelBone)
      joint->_destructibleVoxelBone = &bone;
    bone.SetVertexCount(b.VertexCount);
    bone.SetPartsCount(b.PartsCount);
    bones[i] = &bone;
  }
  // Linking waits for a second pass because a child can have a higher index than its parent. Both
  // directions come from the Children lists, so a bone that no list names keeps its Parent unset.
  for (std::size_t i = 0; i < body.Bones.size(); ++i) {
    for (int c : body.Bones[i].Children)
      if (c >= 0 && static_cast<std::size_t>(c) < bones.size()) {
        bones[i]->Children.emplace_back(bones[static_cast<std::size_t>(c)]);
        bones[static_cast<std::size_t>(c)]->Parent = bones[i];
      }
  }

  std::vector<DestructibleVoxelParts*> parts(body.Parts.size(), nullptr);
  view._parts.reserve(body.Parts.size());
  for (std::size_t i = 0; i < body.Parts.size(); ++i) {
    const VoxelBodyPart& p = body.Parts[i];
    // A part without a valid bone index hangs directly under the root and gets a null voxel bone.
    DestructibleVoxelBone* bone = p.Bone >= 0 && static_cast<std::size_t>(p.Bone) < bones.size()
                                      ? bones[static_cast<std::size_t>(p.Bone)]
                                      : nullptr;
    GameObject& obj = scene.CreateGameObject(p.Name, bone ? &bone->transform() : &root.transform());
    obj.transform().SetLocalPositionAndRotation(p.LocalPosition, p.LocalRotation);
    auto& box = obj.AddComponent<BoxCollider>();
    box.SetCenter(p.BoxCenter);
    box.SetSize(p.BoxSize);
    box.SetIsTrigger(true);
    auto& part = obj.AddComponent<DestructibleVoxelParts>();
    part._collider = &box;
    part._voxelsCount = p.VoxelsCount;
    part._vertexCount = p.VertexCount;
    part.SetVoxelBone(bone);
    part._batchRenderer = &batch;
    // Takes part space to world space and then into root space, so the root's own placement
    // cancels out: without rotation or scale, a root at x = 10 and a part at x = 12 give an offset
    // of 2. The part must already have its parent and local pose. PartMeshes is read with the
    // part's index, so it has to run parallel to Parts.
    part._batchPartIndex =
        batch.AddPart(*entry->PartMeshes[i], root.transform().worldToLocalMatrix() * obj.transform().localToWorldMatrix());
    parts[i] = &part;
    view._parts.emplace_back(&part);
  }
  // Needs every part to exist first, since part 0 may name part 5 as a neighbour.
  for (std::size_t i = 0; i < body.Parts.size(); ++i) {
    const VoxelBodyPart& p = body.Parts[i];
    parts[i]->SetNeighborPartsList(Resolve(p.Neighbors, parts), Resolve(p.BottomNeighbors, parts));
    parts[i]->SetSameLinePartsList(Resolve(p.SameLine, parts));
  }
  // DestructibleVoxelBone::Initialize takes its part count from this list, so it has to be filled
  // before the owner initialises the bones.
  for (std::size_t i = 0; i < body.Bones.size(); ++i) bones[i]->VoxelParts = Resolve(body.Bones[i].VoxelParts, parts);

  if (skinned) {
    if (!bones.empty()) skinned->SetRootBone(bones.front());
    std::vector<DestructibleVoxelBoneTransformSplitterList> groups;
    for (const VoxelBodyLimbCutGroup& g : body.LimbCutGroups) {
      DestructibleVoxelBoneTransformSplitterList list;
      // Unlike Resolve, a bad index leaves an empty handle here, so positions in the group still
      // match the data.
      for (int b : g.ConsiderBones)
        list.ConsiderBones.emplace_back(b >= 0 && static_cast<std::size_t>(b) < bones.size()
                                            ? &bones[static_cast<std::size_t>(b)]->gameObject()
                                            : nullptr);
      groups.push_back(std::move(list));
    }
    skinned->PrepareSplitter(groups);
    for (const VoxelBodyWeaponAnchor& a : body.WeaponAnchors) {
      // An anchor without a valid bone is placed relative to the root.
      Transform* anchorParent = a.Bone >= 0 && static_cast<std::size_t>(a.Bone) < bones.size()
                                    ? &bones[static_cast<std::size_t>(a.Bone)]->transform()
                                    : &root.transform();
      GameObject& anchor =
          scene.CreateGameObject(std::string("WeaponAnchor_") + WeaponAnchorTypeName(a.WeaponAnchorType), anchorParent);
      anchor.transform().SetLocalPositionAndRotation(a.LocalPosition, a.LocalRotation);
      skinned->_weaponAnchorInfos.push_back({a.WeaponAnchorType, &anchor});
    }
  }
}

}  // namespace MeshVoxelization
