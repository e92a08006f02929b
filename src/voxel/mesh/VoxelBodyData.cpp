/*
 * Builds a baked body's bone list from a skeleton, resolves limb cut groups against it and answers
 * totals and lookups. BuildBone has to run before PrepareSplitter, which finds bones by name.
 */
#include "voxel/mesh/VoxelBodyData.h"

#include <stdexcept>

#include "engine/core/Format.h"

namespace MeshVoxelization {
namespace {

// Adds a node and then its subtree, depth first, so a parent always has a lower index than its
// children.
void AddBone(VoxelBodyData& body, const std::vector<SkeletonNode>& nodes, int node, int parent,
             std::vector<bool>& visited) {
  if (node < 0 || static_cast<std::size_t>(node) >= nodes.size()) {
    throw std::out_of_range(engine::Str("skeleton node ", node, " does not exist"));
  }
  // Stops cycles and shared children, which would otherwise recurse forever or duplicate bones.
  if (visited[node]) throw std::invalid_argument(engine::Str("skeleton node ", node, " appears twice in the tree"));
  visited[node] = true;
  const SkeletonNode& source = nodes[node];
  const int index = static_cast<int>(body.Bones.size());
  VoxelBodyBone bone;
  bone.Name = source.Name;
  bone.Parent = parent;
  bone.LocalPosition = source.LocalPosition;
  bone.LocalRotation = source.LocalRotation;
  bone.LocalScale = source.LocalScale;
  if (parent < 0) {
    bone.BindPosition = source.LocalPosition;
    bone.BindRotation = source.LocalRotation;
  } else {
    // With a parent at (0, 1, 0), unrotated and scaled by 2, a child offset of (0, 0.5, 0) binds
    // at (0, 2, 0). The reference p must not be used after the push_back below, which may move the
    // bones.
    const VoxelBodyBone& p = body.Bones[parent];
    // Bones carry no non-uniform scale in our skeletons; the parent's scale only stretches offsets.
    bone.BindPosition = p.BindPosition + p.BindRotation * engine::Vector3::Scale(p.LocalScale, source.LocalPosition);
    bone.BindRotation = p.BindRotation * source.LocalRotation;
    body.Bones[parent].Children.push_back(index);
  }
  body.Bones.push_back(bone);
  for (int child : source.Children) AddBone(body, nodes, child, index, visited);
}

}  // namespace

int VoxelBodyData::VoxelsCount() const {
  int n = 0;
  for (const VoxelBodyPart& part : Parts) n += part.VoxelsCount;
  return n;
}

int VoxelBodyData::VertexCount() const {
  int n = 0;
  for (const VoxelBodyPart& part : Parts) n += part.Mesh.VertexCount();
  return n;
}

int VoxelBodyData::TrianglesCount() const {
  int n = 0;
  // Three indices make one triangle, so 36 indices count as 12.
  for (const VoxelBodyPart& part : Parts) n += static_cast<int>(part.Mesh.Indices.size() / 3);
  return n;
}

int VoxelBodyData::FindBone(const std::string& name) const {
  for (std::size_t i = 0; i < Bones.size(); ++i) {
    if (Bones[i].Name == name) return static_cast<int>(i);
  }
  return -1;
}

// The enum value is the index, so WeaponAnchors must be stored in enum order.
const VoxelBodyWeaponAnchor* VoxelBodyData::GetWeaponAnchorInfo(WeaponAnchorTypes type) const {
  const int index = static_cast<int>(type);
  if (index < 0 || static_cast<std::size_t>(index) >= WeaponAnchors.size()) return nullptr;
  return &WeaponAnchors[index];
}

// Parent -1 marks the root. Nodes that the root does not reach are left out.
void VoxelBodyData::BuildBone(const std::vector<SkeletonNode>& nodes, int root) {
  Bones.clear();
  std::vector<bool> visited(nodes.size(), false);
  AddBone(*this, nodes, root, -1, visited);
}

void VoxelBodyData::PrepareSplitter(const std::vector<std::vector<std::string>>& considerBoneNames) {
  for (const std::vector<std::string>& names : considerBoneNames) {
    VoxelBodyLimbCutGroup group;
    group.ConsiderBoneNames = names;
    // An unknown name is stored as -1, which keeps both lists aligned by index.
    for (const std::string& name : names) group.ConsiderBones.push_back(FindBone(name));
    LimbCutGroups.push_back(std::move(group));
  }
}

}  // namespace MeshVoxelization
