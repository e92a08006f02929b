#include "engine/render/VoxelBatchHiddenFaces.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "engine/render/ArrayHash.h"
#include "engine/render/VoxelBatchRenderer.h"

namespace engine {

namespace {

// Corners closer than this (in the batch's space) are the same corner.
constexpr float kCornerGrid = 1e-4f;
// Two parts still sit together while their moves since they were added differ by less than
// this in every entry (rotation and scale are unitless, the translation in the batch's units):
// a gap of a twentieth of a millimetre a metre from the joint. Parts that came apart count as
// together again only once they are back within rounding, so a joint that wobbles about its
// pose does not make the lists change every frame.
constexpr float kTogether = 1e-4f;
constexpr float kBackTogether = 1e-5f;

using Corner = std::array<std::int32_t, 3>;
using FaceKey = std::array<std::int32_t, 12>;  // up to four corners, sorted

Corner Snap(Vector3 p) {
  return {static_cast<std::int32_t>(std::lround(p.x / kCornerGrid)), static_cast<std::int32_t>(std::lround(p.y / kCornerGrid)),
          static_cast<std::int32_t>(std::lround(p.z / kCornerGrid))};
}

bool Together(const Matrix4x4& a, const Matrix4x4& b, float tolerance) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      if (std::fabs(a.m[c][r] - b.m[c][r]) >= tolerance) return false;
  return true;
}

// The part's transform (its three table rows) times an affine matrix; the bottom row stays
// (0, 0, 0, 1).
Matrix4x4 AffineProduct(const float* rows, const Matrix4x4& b) {
  Matrix4x4 out;
  for (int r = 0; r < 3; ++r) {
    const float* a = rows + r * 4;
    for (int c = 0; c < 4; ++c) out.m[c][r] = a[0] * b.m[c][0] + a[1] * b.m[c][1] + a[2] * b.m[c][2] + (c == 3 ? a[3] : 0.0f);
  }
  return out;
}

}  // namespace

void VoxelBatchHiddenFaces::Build(const VoxelBatchRenderer& batch) {
  const Mesh& mesh = batch.geometry();
  const std::vector<float>& partIds = batch.partIds();
  const int parts = batch.partCount();
  faces_.clear();
  contacts_.clear();
  pairedFaces_ = 0;
  updated_ = false;
  geometryVersion_ = mesh.version();
  addedInverse_.assign(static_cast<std::size_t>(parts), Matrix4x4::identity());
  for (int p = 0; p < parts; ++p) addedInverse_[static_cast<std::size_t>(p)] = batch.partAddedTransform(p).inverse();

  if (parts == 0) return;
  auto partOf = [&](std::uint32_t vertex) {
    return vertex < partIds.size() ? std::clamp(static_cast<int>(partIds[vertex] + 0.5f), 0, parts - 1) : 0;
  };
  auto cornerOf = [&](std::uint32_t vertex, int part) {
    return Snap(batch.partAddedTransform(part).MultiplyPoint3x4(mesh.vertices[vertex]));
  };
  // A face is a quad (two neighbouring triangles of one part on one plane sharing an edge) or
  // a lone triangle; it is keyed by its corners where its part was added, and by its normal.
  struct Found {
    FaceKey key;
    Vector3 normal;
  };
  std::vector<Found> found;
  const std::vector<std::uint32_t>& tris = mesh.triangles;
  const std::size_t triangleCount = tris.size() / 3;
  auto normalOf = [&](std::size_t t, int part) {
    const Matrix4x4& m = batch.partAddedTransform(part);
    Vector3 a = m.MultiplyPoint3x4(mesh.vertices[tris[t * 3]]), b = m.MultiplyPoint3x4(mesh.vertices[tris[t * 3 + 1]]),
            c = m.MultiplyPoint3x4(mesh.vertices[tris[t * 3 + 2]]);
    return Vector3::Cross(b - a, c - a).normalized();
  };
  for (std::size_t t = 0; t < triangleCount;) {
    const int part = partOf(tris[t * 3]);
    std::vector<Corner> corners;
    for (int k = 0; k < 3; ++k) corners.push_back(cornerOf(tris[t * 3 + k], part));
    const Vector3 normal = normalOf(t, part);
    std::uint32_t count = 1;
    if (t + 1 < triangleCount && partOf(tris[t * 3 + 3]) == part &&
        Vector3::Dot(normalOf(t + 1, part), normal) > 0.999f) {
      std::vector<Corner> next;
      for (int k = 0; k < 3; ++k) next.push_back(cornerOf(tris[t * 3 + 3 + k], part));
      int shared = 0;
      Corner extra{};
      for (const Corner& c : next) {
        if (std::find(corners.begin(), corners.end(), c) != corners.end())
          ++shared;
        else
          extra = c;
      }
      if (shared == 2) {
        corners.push_back(extra);
        count = 2;
      }
    }
    std::sort(corners.begin(), corners.end());
    FaceKey key{};
    key.fill(0x7FFFFFFF);
    for (std::size_t i = 0; i < corners.size(); ++i)
      for (int k = 0; k < 3; ++k) key[i * 3 + static_cast<std::size_t>(k)] = corners[i][static_cast<std::size_t>(k)];
    faces_.push_back(Face{static_cast<std::uint32_t>(t), count, part, -1});
    found.push_back({key, normal});
    t += count;
  }

  // Faces with the same corners and opposite normals lie against each other.
  std::unordered_map<FaceKey, std::vector<std::size_t>, ArrayHash> byKey;
  byKey.reserve(found.size());
  for (std::size_t f = 0; f < found.size(); ++f) byKey[found[f].key].push_back(f);
  std::unordered_map<std::uint64_t, int> contactOf;  // (part a << 32) | part b, a <= b
  for (auto& [key, list] : byKey) {
    for (std::size_t i : list) {
      if (faces_[i].contact >= 0) continue;
      for (std::size_t j : list) {
        if (j == i || faces_[j].contact >= 0 || Vector3::Dot(found[i].normal, found[j].normal) > -0.999f) continue;
        const int a = std::min(faces_[i].part, faces_[j].part), b = std::max(faces_[i].part, faces_[j].part);
        const std::uint64_t id = (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
        auto [it, added] = contactOf.try_emplace(id, static_cast<int>(contacts_.size()));
        if (added) contacts_.push_back({a, b});
        faces_[i].contact = faces_[j].contact = it->second;
        pairedFaces_ += 2;
        break;
      }
    }
  }
  moved_.assign(static_cast<std::size_t>(parts), Matrix4x4::identity());
  visible_.assign(static_cast<std::size_t>(parts), 0);
  covered_.assign(contacts_.size(), 0);
}

bool VoxelBatchHiddenFaces::Update(const VoxelBatchRenderer& batch) {
  const bool first = !updated_;
  updated_ = true;
  changedParts_.clear();
  changedContacts_.clear();
  const std::size_t parts = std::min(visible_.size(), static_cast<std::size_t>(batch.partCount()));
  const float* transforms = batch.transforms().data();
  for (std::size_t p = 0; p < parts; ++p) {
    const int part = static_cast<int>(p);
    const char visible = batch.partVisible(part) ? 1 : 0;
    if (first || visible != visible_[p]) changedParts_.push_back(part);
    visible_[p] = visible;
    if (visible) moved_[p] = AffineProduct(transforms + p * VoxelBatchRenderer::kTransformFloats, addedInverse_[p]);
  }
  for (std::size_t c = 0; c < contacts_.size(); ++c) {
    const auto a = static_cast<std::size_t>(contacts_[c].a), b = static_cast<std::size_t>(contacts_[c].b);
    const float tolerance = covered_[c] || first ? kTogether : kBackTogether;
    const char covered = visible_[a] && visible_[b] && (a == b || Together(moved_[a], moved_[b], tolerance));
    if (first || covered != covered_[c]) changedContacts_.push_back(static_cast<int>(c));
    covered_[c] = covered;
  }
  return first || !changedParts_.empty() || !changedContacts_.empty();
}

}  // namespace engine
