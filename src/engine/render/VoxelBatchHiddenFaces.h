#pragma once
// Which faces of a voxel batch are worth drawing (internal to the renderer, no GL).
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine {

class VoxelBatchRenderer;

// Most faces of a voxel body lie against a face of a neighbouring part, turned the other way:
// while both parts are drawn where they were added, neither face can be seen. Such a face is
// left out until its neighbour is hidden or no longer sits where it was added relative to this
// part (parts of one bone move together; parts of two bones part at their joint); the faces of
// hidden parts are left out too. What is drawn changes when parts change state, not every frame.
class VoxelBatchHiddenFaces {
 public:
  // A quad (two neighbouring triangles of one part on one plane sharing an edge) or a lone
  // triangle of the batch's geometry.
  struct Face {
    std::uint32_t firstTriangle = 0;
    std::uint32_t triangles = 0;
    int part = 0;
    int contact = -1;  // the contact the face lies in, -1 when nothing lies against it
  };

  // Finds the faces against one another in the batch's geometry, with the parts where they
  // were added. Again whenever the geometry changes.
  void Build(const VoxelBatchRenderer& batch);
  // Looks at the parts' transforms and visibility now; true when what is drawn changed since
  // the last call (always on the first), with the parts and contacts that changed.
  bool Update(const VoxelBatchRenderer& batch);
  const std::vector<int>& changedParts() const { return changedParts_; }
  const std::vector<int>& changedContacts() const { return changedContacts_; }

  // Whether a face of this part against this contact (-1: none) is drawn now.
  bool Drawn(int part, int contact) const {
    return visible_[static_cast<std::size_t>(part)] && (contact < 0 || !covered_[static_cast<std::size_t>(contact)]);
  }

  const std::vector<Face>& faces() const { return faces_; }
  int contacts() const { return static_cast<int>(contacts_.size()); }
  std::uint64_t geometryVersion() const { return geometryVersion_; }
  // Faces lying against another part's face.
  int pairedFaces() const { return pairedFaces_; }

 private:
  struct Contact {
    int a = 0, b = 0;  // the two parts
  };

  std::vector<Face> faces_;
  std::vector<Contact> contacts_;
  std::vector<Matrix4x4> addedInverse_;  // per part: the inverse of where it was added
  std::vector<Matrix4x4> moved_;         // per part: from where it was added to where it is now
  std::vector<char> visible_;
  std::vector<char> covered_;            // per contact: both parts drawn and still together
  std::vector<int> changedParts_, changedContacts_;
  std::uint64_t geometryVersion_ = 0;
  bool updated_ = false;
  int pairedFaces_ = 0;
};

}  // namespace engine
