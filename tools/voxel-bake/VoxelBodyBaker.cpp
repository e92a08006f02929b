/*
 * Builds a voxel body in one forward pass: the model is checked, each vertex is tied to one bone,
 * the mesh becomes voxels, and the voxels are cut into parts within each bone. Part meshes,
 * neighbour lists, slices, bone totals and weapon anchors are then derived from those parts. Voxel
 * and part indices link the tables of the later steps, so neither list may be reordered once the
 * grouping is made. Props take the same path with bone -1 and skip the steps that need a skeleton.
 */
#include "VoxelBodyBaker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <unordered_map>

#include "BakeError.h"
#include "PartGrouping.h"
#include "SurfaceVoxelizer.h"
#include "engine/core/Format.h"
#include "voxel/mesh/DestructibleVoxelGroup.h"
#include "voxel/mesh/MeshUtilities.h"
#include "voxel/mesh/SkinnedMeshBoneWeightReducer.h"
#include "voxel/mesh/VoxelMeshAttributes.h"
#include "voxel/mesh/VoxelsBounds.h"

namespace VoxelBake {
namespace {

using engine::Vector3;
using engine::Vector3Int;
using MeshVoxelization::DestructibleVoxel;
using MeshVoxelization::DestructibleVoxelGroup;
using MeshVoxelization::Voxel;
using MeshVoxelization::VoxelBakeSettings;
using MeshVoxelization::VoxelBodyData;
using MeshVoxelization::VoxelBodyPart;
using MeshVoxelization::VoxelCoord;
using MeshVoxelization::VoxelCoordHash;
using MeshVoxelization::VoxelFaceDirection;

// The grid axis a direction runs along, -1 when it runs obliquely.
int GridAxis(Vector3 direction) {
  // For a unit vector, 0.9 allows about 25 degrees off the axis. Two components cannot both reach
  // it, since 0.81 + 0.81 exceeds 1, so the order of the tests does not matter. (0.1, 0.99, 0)
  // gives 1, while (0.7, 0.7, 0) gives -1.
  if (std::fabs(direction.x) >= 0.9f) return 0;
  if (std::fabs(direction.y) >= 0.9f) return 1;
  if (std::fabs(direction.z) >= 0.9f) return 2;
  return -1;
}

// Chamfer distance through the body (26-connected steps of 10, 14 and 17 per voxel) from the
// seed voxels; it tells which side of a part the body holds it from.
std::vector<int> DistanceThroughBody(const std::vector<Voxel>& voxels, const std::vector<int>& seeds) {
  std::unordered_map<VoxelCoord, int, VoxelCoordHash> indexOf;
  for (std::size_t i = 0; i < voxels.size(); ++i) indexOf.emplace(voxels[i].Coord(), static_cast<int>(i));
  // Voxels that no chain of neighbours links to a seed keep this value in the result, so callers
  // must expect it.
  constexpr int UNREACHED = std::numeric_limits<int>::max();
  std::vector<int> distance(voxels.size(), UNREACHED);
  using Entry = std::pair<int, int>;
  // std::greater turns the queue into a min-heap, so the voxel with the smallest distance is
  // expanded first.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  for (int s : seeds) {
    distance[s] = 0;
    open.push({0, s});
  }
  while (!open.empty()) {
    const auto [d, v] = open.top();
    open.pop();
    // A voxel is pushed again whenever a shorter way to it is found, and its older entries stay in
    // the queue. They no longer match the stored distance and are dropped here.
    if (d != distance[v]) continue;
    for (int dx = -1; dx <= 1; ++dx) {
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dz = -1; dz <= 1; ++dz) {
          const int axes = (dx != 0) + (dy != 0) + (dz != 0);
          if (axes == 0) continue;
          auto it = indexOf.find(voxels[v].Coord() + Vector3Int{dx, dy, dz});
          if (it == indexOf.end()) continue;
          // The costs are close to 10 times 1, 1.41 and 1.73, the lengths of a step across a face,
          // an edge and a corner, so whole numbers are enough. A voxel at offset (2, 1, 0) costs
          // 14 + 10 = 24 through solid body, against a straight line of about 22.4.
          const int nd = d + (axes == 1 ? 10 : axes == 2 ? 14 : 17);
          if (nd < distance[it->second]) {
            distance[it->second] = nd;
            open.push({nd, it->second});
          }
        }
      }
    }
  }
  return distance;
}

Vector3 VoxelCentre(const Voxel& v, float size) { return Vector3{float(v.x), float(v.y), float(v.z)} * size; }

// The list must not be empty, because the first voxel starts both corners.
MeshVoxelization::VoxelsBounds BoundsOf(const std::vector<MeshVoxelization::VoxelBodyVoxel>& voxels, float size) {
  Vector3Int lo = voxels.front().Coord, hi = lo;
  for (const auto& v : voxels) {
    lo = {std::min(lo.x, v.Coord.x), std::min(lo.y, v.Coord.y), std::min(lo.z, v.Coord.z)};
    hi = {std::max(hi.x, v.Coord.x), std::max(hi.y, v.Coord.y), std::max(hi.z, v.Coord.z)};
  }
  // The centre is half the sum of the corners, in metres: with x from 2 to 3 and a size of 0.1 it
  // is 5 * 0.05 = 0.25, midway between the cube centres at 0.2 and 0.3.
  return {lo, hi, Vector3{float(lo.x + hi.x), float(lo.y + hi.y), float(lo.z + hi.z)} * (0.5f * size)};
}

// Direction a bone's parts are sliced across: towards its first child, else towards its own
// voxels, else its parent's.
Vector3 BoneAxis(const VoxelBodyData& body, int bone, const std::vector<Vector3>& boneCentroid, const std::vector<int>& boneVoxels) {
  // Climbs from the bone towards the root until some bone yields a direction; a negative parent
  // ends the walk. For bone -1 the loop does not run at all.
  for (int b = bone; b >= 0; b = body.Bones[b].Parent) {
    const auto& children = body.Bones[b].Children;
    if (!children.empty()) {
      const Vector3 axis = (body.Bones[children.front()].BindPosition - body.Bones[b].BindPosition).normalized();
      // A zero vector, as when the child sits exactly on the bone, gives no direction to slice
      // across, so the next source is tried.
      if (!(axis == Vector3{})) return axis;
    }
    if (boneVoxels[b] > 0) {
      const Vector3 axis = (boneCentroid[b] - body.Bones[b].BindPosition).normalized();
      if (!(axis == Vector3{})) return axis;
    }
  }
  return Vector3::up();
}

}  // namespace

const std::vector<std::string>& VoxelBodyBaker::HumanoidBoneNames() {
  static const std::vector<std::string> names = {
      "Hips",         "Spine",         "Chest",        "Neck",          "Head",          "LeftUpperArm",
      "LeftLowerArm", "LeftHand",      "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
      "LeftLowerLeg", "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
  return names;
}

// These names must also appear in HumanoidBoneNames: Bake checks only that list before it hands
// these chains to the splitter.
const std::vector<std::vector<std::string>>& VoxelBodyBaker::LimbCutGroupNames() {
  static const std::vector<std::vector<std::string>> groups = {{"LeftUpperArm", "LeftLowerArm", "LeftHand"},
                                                               {"RightUpperArm", "RightLowerArm", "RightHand"},
                                                               {"LeftUpperLeg", "LeftLowerLeg", "LeftFoot"},
                                                               {"RightUpperLeg", "RightLowerLeg", "RightFoot"}};
  return groups;
}

VoxelBodyData VoxelBodyBaker::Bake(const SourceModel& source, const std::string& name, const VoxelBakeSettings& settings) {
  const std::string& file = source.Path;
  // Written as a negated comparison so that NaN is refused as well, since NaN > 0 is false.
  // Infinity passes that test and is caught by isfinite.
  if (!(settings.VoxelSize > 0) || !std::isfinite(settings.VoxelSize)) throw BakeError("the voxel size must be a number above 0");
  if (settings.PartSize < 1 || settings.PartSize > 16) throw BakeError("the part size must be 1 to 16 voxels");
  const bool skinned = !settings.Static;
  if (skinned && !source.Skinned) throw BakeError(file + ": no skin");
  // The weights are looked up by vertex index further down, so there must be exactly one entry per
  // vertex.
  if (skinned && source.Mesh.BoneWeights.size() != source.Mesh.Vertices.size()) throw BakeError(file + ": no skin weights");
  const float s = settings.VoxelSize;

  VoxelBodyData body;
  body.Name = name;
  body.Kind = skinned ? MeshVoxelization::VoxelBodyKind::Skinned : MeshVoxelization::VoxelBodyKind::Static;
  body.Texture = name + ".png";
  body.VoxelSize = s;
  body.Bake = settings;

  // Every vertex follows one bone from here on.
  MeshVoxelization::SkinnedMeshData mesh;
  // Weights and bind poses are numbered by joint, in skeleton order, while parts and voxels are
  // numbered by bone, in the body's order. These two tables translate between the numberings, and
  // every lookup that crosses over must go through them.
  std::vector<int> boneOfJoint;
  std::vector<int> jointOfBone;
  if (skinned) {
    std::vector<std::string> missing;
    for (const std::string& bone : HumanoidBoneNames()) {
      const bool found = std::any_of(source.Skeleton.begin(), source.Skeleton.end(),
                                     [&](const MeshVoxelization::SkeletonNode& n) { return n.Name == bone; });
      // The names are collected before throwing, so one run reports all the missing bones.
      if (!found) missing.push_back(bone);
    }
    if (!missing.empty()) {
      std::string list;
      for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
      throw BakeError(file + ": no humanoid bone names: the skeleton lacks " + list);
    }
    // Joints are matched to bones by name below. With a repeated name two joints could resolve to
    // the same bone, and the tables would no longer be one to one.
    for (std::size_t i = 0; i < source.Skeleton.size(); ++i) {
      for (std::size_t j = i + 1; j < source.Skeleton.size(); ++j) {
        if (source.Skeleton[i].Name == source.Skeleton[j].Name) throw BakeError(file + ": two joints are named " + source.Skeleton[i].Name);
      }
    }
    MeshVoxelization::SkinnedMeshBoneWeightReducer(source.Mesh, mesh).GenerateSkinnedMesh();
    body.BuildBone(source.Skeleton, source.SkeletonRoot);
    jointOfBone.assign(body.Bones.size(), -1);
    for (const MeshVoxelization::SkeletonNode& joint : source.Skeleton) {
      const int bone = body.FindBone(joint.Name);
      // The size before the push is the index of the current joint, so both tables are filled in
      // step.
      jointOfBone[bone] = static_cast<int>(boneOfJoint.size());
      boneOfJoint.push_back(bone);
    }
  } else {
    mesh = source.Mesh;
  }

  const std::vector<Voxel> voxels = SurfaceVoxelizer::Voxelize(mesh.Vertices, mesh.Uv, mesh.Triangles, s, file);
  if (voxels.empty()) throw BakeError(engine::Str(file, ": the model gives no voxels at voxel size ", s));

  // Each voxel follows the bone of its closest vertex.
  std::vector<int> boneOfVoxel(voxels.size(), -1);
  if (skinned) {
    for (std::size_t i = 0; i < voxels.size(); ++i) {
      const int vertex = MeshVoxelization::MeshUtilities::GetClosestVertexIndex(mesh.Vertices, VoxelCentre(voxels[i], s));
      // BoneIndex holds a joint number, which becomes a bone number here. Only slot 0 is read,
      // because the reducer has left each vertex with one bone.
      boneOfVoxel[i] = boneOfJoint[mesh.BoneWeights[vertex].BoneIndex[0]];
    }
  }

  std::vector<Vector3> boneCentroid(body.Bones.size());
  std::vector<int> boneVoxels(body.Bones.size(), 0);
  for (std::size_t i = 0; i < voxels.size(); ++i) {
    // Voxels of a prop have no bone and add to no centroid.
    if (boneOfVoxel[i] < 0) continue;
    boneCentroid[boneOfVoxel[i]] += VoxelCentre(voxels[i], s);
    ++boneVoxels[boneOfVoxel[i]];
  }
  std::vector<Vector3> boneAxis(body.Bones.size());
  for (std::size_t b = 0; b < body.Bones.size(); ++b) {
    // A bone without voxels keeps a zero centroid, which is not a real position; boneVoxels must
    // be checked before a centroid is used.
    if (boneVoxels[b] > 0) boneCentroid[b] /= static_cast<float>(boneVoxels[b]);
  }
  // This needs its own loop: BoneAxis may climb to a parent and read that parent's centroid, so
  // all the sums must have been divided first.
  for (std::size_t b = 0; b < body.Bones.size(); ++b) boneAxis[b] = BoneAxis(body, static_cast<int>(b), boneCentroid, boneVoxels);
  // A prop is sliced in horizontal layers.
  auto axisOf = [&](int bone) { return bone >= 0 ? boneAxis[bone] : Vector3::up(); };

  // The grouping sees only the grid axis of each bone, or -1 for an oblique one. The same axisOf
  // is used again for the slices below, so that cells and slices agree.
  const PartGrouping grouping = PartGrouping::Group(voxels, boneOfVoxel, settings.PartSize, [&](int bone) { return GridAxis(axisOf(bone)); });
  const std::size_t partCount = grouping.Parts.size();

  // The cubes, grouped by part; every cube is in the set being built, so each gets its faces.
  std::vector<DestructibleVoxelGroup> groups(partCount);
  for (std::size_t p = 0; p < partCount; ++p) {
    for (int v : grouping.Parts[p].Voxels) {
      MeshVoxelization::VoxelMeshData cube;
      // Every corner of the cube gets the same coordinate, so a voxel shows a single point of the
      // texture.
      cube.Uv0.assign(24, voxels[v].Uvs.front());
      groups[p].AddVoxel(DestructibleVoxel(voxels[v], std::move(cube), VoxelCentre(voxels[v], s), s));
    }
  }
  // The grid maps coordinates to pointers, not copies. The groups must therefore be complete
  // before it is filled, and stay alive and unchanged in size until the meshes are built.
  DestructibleVoxelGroup::Grid allVoxels;
  std::unordered_map<VoxelCoord, int, VoxelCoordHash> partOf;
  for (std::size_t p = 0; p < partCount; ++p) {
    for (const auto& [coord, voxel] : groups[p].BuildVoxelGrids()) {
      allVoxels.emplace(coord, voxel);
      partOf.emplace(coord, static_cast<int>(p));
    }
  }
  for (std::size_t p = 0; p < partCount; ++p) {
    for (DestructibleVoxel& voxel : groups[p].Voxels()) {
      // A face is an aperture when the cell across it is empty or belongs to another part. In a
      // part of two cubes side by side, each cube has five such faces, and the shared pair is left
      // out. The mesh loop below dereferences this list, so it must be set for every voxel first.
      std::vector<VoxelFaceDirection> aperture;
      for (VoxelFaceDirection d : MeshVoxelization::ALL_VOXEL_FACE_DIRECTIONS) {
        auto it = partOf.find(voxel.GridIndices() + MeshVoxelization::VoxelFaceStep(d));
        if (it == partOf.end() || it->second != static_cast<int>(p)) aperture.push_back(d);
      }
      voxel.ApertureFaceDirections = std::move(aperture);
    }
  }

  body.Parts.resize(partCount);
  for (std::size_t p = 0; p < partCount; ++p) {
    VoxelBodyPart& part = body.Parts[p];
    const PartDraft& draft = grouping.Parts[p];
    part.Name = engine::Str("Parts_", static_cast<unsigned long>(p));
    part.Bone = draft.Bone;
    for (int v : draft.Voxels) part.Voxels.push_back({voxels[v].Coord(), voxels[v].Uvs.front()});
    // The part's frame sits at the centre of its voxels' bounds; its box collider fills them.
    const MeshVoxelization::VoxelsBounds bounds = BoundsOf(part.Voxels, s);
    const Vector3Int& lo = bounds.CoordsMin;
    const Vector3Int& hi = bounds.CoordsMax;
    part.Position = bounds.Center;
    part.BoxCenter = {};
    // Both end cubes count, hence the plus one: coordinates 2 to 3 at a size of 0.032 span two
    // cubes, or 0.064.
    part.BoxSize = Vector3{float(hi.x - lo.x + 1), float(hi.y - lo.y + 1), float(hi.z - lo.z + 1)} * s;
    part.VoxelsCount = static_cast<int>(draft.Voxels.size());

    part.Mesh.BoneIndex = part.Bone;
    for (const DestructibleVoxel& voxel : groups[p].Voxels()) {
      MeshVoxelization::VoxelMeshAttributes::NeighborMap neighbors;
      for (VoxelFaceDirection d : MeshVoxelization::ALL_VOXEL_FACE_DIRECTIONS) {
        auto it = allVoxels.find(voxel.GridIndices() + MeshVoxelization::VoxelFaceStep(d));
        const DestructibleVoxel* global = it == allVoxels.end() ? nullptr : it->second;
        // The global neighbour is any voxel across the face, and the local one is the same voxel
        // only if it lies in this part. Null for both means the surface of the body; a global
        // without a local marks a face between parts.
        const DestructibleVoxel* local = global != nullptr && partOf.at(global->GridIndices()) == static_cast<int>(p) ? global : nullptr;
        neighbors[d] = {local, global};
      }
      // The vertex count is taken before AppendTo adds to the mesh, so it is the number of
      // vertices already there. The negated position is the shift from the body's space into the
      // part's frame.
      const auto faces = MeshVoxelization::VoxelMeshAttributes::GenerateFromDirections(
          settings.FillMode, voxel, neighbors, allVoxels, *voxel.ApertureFaceDirections, part.Mesh.VertexCount(), -part.Position);
      faces.AppendTo(part.Mesh);
    }
    part.VertexCount = part.Mesh.VertexCount();

    if (part.Bone >= 0) {
      // The bind pose takes a point from the body's space into the bone's frame, so applying it to
      // the part's position gives the place of the part under its bone.
      const engine::Matrix4x4& bind = source.Mesh.BindPoses[jointOfBone[part.Bone]];
      part.LocalPosition = bind.MultiplyPoint3x4(part.Position);
      part.LocalRotation = bind.rotation();
    } else {
      part.LocalPosition = part.Position;
    }
  }

  // Touching parts: any voxel of one within a step (faces, edges or corners) of the other.
  for (std::size_t p = 0; p < partCount; ++p) {
    std::vector<int> touching;
    for (int v : grouping.Parts[p].Voxels) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) {
            auto it = partOf.find(voxels[v].Coord() + Vector3Int{dx, dy, dz});
            // The zero offset finds the voxel itself and is dropped by the part test, so it needs
            // no case of its own.
            if (it != partOf.end() && it->second != static_cast<int>(p)) touching.push_back(it->second);
          }
    }
    std::sort(touching.begin(), touching.end());
    // unique removes only adjacent repeats, so the sort has to come first. The lists also end up
    // in ascending order, which keeps the output the same from run to run.
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    body.Parts[p].Neighbors = std::move(touching);
  }

  // Bottom neighbours are the touching parts on the side the body holds a part from: nearer the
  // hips through the body for a fighter, nearer the ground for a prop.
  std::vector<int> seeds;
  if (skinned) {
    const Vector3 root = body.Bones[0].BindPosition;
    int best = -1;
    float bestDistance = 0;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
      // Squared distances order the voxels just as real ones would. On a tie the earlier voxel
      // stays, so the choice does not vary.
      const float d = (VoxelCentre(voxels[i], s) - root).sqrMagnitude();
      if (best < 0 || d < bestDistance) {
        best = static_cast<int>(i);
        bestDistance = d;
      }
    }
    seeds.push_back(best);
  } else {
    // All voxels of the lowest layer are seeds, so a prop with several feet is held from each of
    // them.
    int lowest = voxels.front().y;
    for (const Voxel& v : voxels) lowest = std::min(lowest, v.y);
    for (std::size_t i = 0; i < voxels.size(); ++i)
      if (voxels[i].y == lowest) seeds.push_back(static_cast<int>(i));
  }
  const std::vector<int> distance = DistanceThroughBody(voxels, seeds);
  // Q holds P when a voxel of Q next to P is nearer the seeds than all of P. The body reaches
  // every part first through such a neighbour, so each part but the seeds' rests on at least
  // one, and the relation never runs in a circle.
  std::unordered_map<VoxelCoord, int, VoxelCoordHash> voxelAt;
  for (std::size_t i = 0; i < voxels.size(); ++i) voxelAt.emplace(voxels[i].Coord(), static_cast<int>(i));
  std::vector<int> nearest(partCount, std::numeric_limits<int>::max());
  for (std::size_t i = 0; i < voxels.size(); ++i) {
    // A part's value is the smallest distance among its voxels, the point where the body first
    // reaches it.
    int& n = nearest[grouping.PartOfVoxel[i]];
    n = std::min(n, distance[i]);
  }
  for (std::size_t p = 0; p < partCount; ++p) {
    std::vector<int> holding;
    for (int v : grouping.Parts[p].Voxels) {
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dz = -1; dz <= 1; ++dz) {
            auto it = voxelAt.find(voxels[v].Coord() + Vector3Int{dx, dy, dz});
            if (it == voxelAt.end()) continue;
            const int q = grouping.PartOfVoxel[it->second];
            // If P's nearest voxel is at 30 and a touching voxel of Q is at 20, Q holds P. The
            // reverse would need a voxel of P below Q's nearest, which is at most 20, and P has
            // none below 30. When all voxels of P are unreached, so are those around it, and the
            // strict comparison leaves its list empty.
            if (q != static_cast<int>(p) && distance[it->second] < nearest[p]) holding.push_back(q);
          }
    }
    std::sort(holding.begin(), holding.end());
    holding.erase(std::unique(holding.begin(), holding.end()), holding.end());
    body.Parts[p].BottomNeighbors = std::move(holding);
  }

  // Same-line groups: the parts of one bone in one slice across the bone's axis. A slice is a row
  // of part cells when the axis runs along the grid, so cutting every part of it cuts the limb.
  std::map<std::pair<int, int>, std::vector<int>> slices;
  for (std::size_t p = 0; p < partCount; ++p) {
    const PartDraft& draft = grouping.Parts[p];
    const Vector3 axis = axisOf(draft.Bone);
    const int gridAxis = GridAxis(axis);
    int slice;
    if (gridAxis >= 0) {
      slice = PartGrouping::CellAlong(draft.Cell, gridAxis);
    } else {
      const Vector3 origin = draft.Bone >= 0 ? body.Bones[draft.Bone].BindPosition : Vector3{};
      // Along an oblique axis the slices are one part size thick, measured from the bone's origin.
      // With parts of 2 voxels of 0.032 the thickness is 0.064, so a part 0.15 along falls in
      // slice 2. floor keeps parts just behind the origin in slice -1, where a plain cast would
      // merge them into slice 0.
      slice = static_cast<int>(std::floor(Vector3::Dot(body.Parts[p].Position - origin, axis) / (settings.PartSize * s)));
    }
    // The bone is part of the key because slice numbers are only comparable within one bone; each
    // bone has its own axis and origin.
    slices[{draft.Bone, slice}].push_back(static_cast<int>(p));
  }
  for (const auto& [key, members] : slices) {
    // Each part's list includes the part itself, and the indices ascend because the parts were
    // added in order.
    for (int p : members) body.Parts[p].SameLine = members;
  }

  if (skinned) {
    for (std::size_t p = 0; p < partCount; ++p) body.Bones[body.Parts[p].Bone].VoxelParts.push_back(static_cast<int>(p));
    for (auto& bone : body.Bones) {
      bone.PartsCount = static_cast<int>(bone.VoxelParts.size());
      bone.VertexCount = 0;
      for (int p : bone.VoxelParts) bone.VertexCount += body.Parts[p].VertexCount;
    }
    body.PrepareSplitter(LimbCutGroupNames());
    // The position in this list is the numeric value of the anchor type, so the order must follow
    // the enum. Each name must be one of the required bones, or the lookup below would have
    // nothing to find.
    static const std::array<const char*, MeshVoxelization::WEAPON_ANCHOR_TYPE_COUNT> ANCHOR_BONES = {
        "Spine", "LeftHand", "RightHand", "LeftFoot", "RightFoot"};
    for (int t = 0; t < MeshVoxelization::WEAPON_ANCHOR_TYPE_COUNT; ++t) {
      MeshVoxelization::VoxelBodyWeaponAnchor anchor;
      anchor.WeaponAnchorType = static_cast<MeshVoxelization::WeaponAnchorTypes>(t);
      anchor.Bone = body.FindBone(ANCHOR_BONES[t]);
      // Weapons mount at the middle of the bone's voxels, in the bone's own frame.
      const engine::Matrix4x4& bind = source.Mesh.BindPoses[jointOfBone[anchor.Bone]];
      // A bone that no voxel follows has no usable centroid, so its bind position stands in.
      const Vector3 at = boneVoxels[anchor.Bone] > 0 ? boneCentroid[anchor.Bone] : body.Bones[anchor.Bone].BindPosition;
      anchor.LocalPosition = bind.MultiplyPoint3x4(at);
      body.WeaponAnchors.push_back(anchor);
    }
  }
  return body;
}

}  // namespace VoxelBake
