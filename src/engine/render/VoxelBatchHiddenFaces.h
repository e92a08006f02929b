#pragma once
// Which faces of a voxel batch are worth drawing (internal to the renderer, no GL).
#include <cstdint>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine {

class VoxelBatchRenderer;

// Most faces of a voxel body lie against a face of a neighbouring part, turned the other way:
// while both parts are drawn where they were added, neither face can be seen. Such a face is
// left out of the index lists until its neighbour is hidden or no longer sits where it was
// added relative to this part (parts of one bone move together; parts of two bones part at
// their joint); the faces of hidden parts are left out too. The lists change when parts change
// state, not every frame.
class VoxelBatchHiddenFaces {
 public:
  // Finds the faces against one another in the batch's geometry, with the parts where they
  // were added. Again whenever the geometry changes.
  void Build(const VoxelBatchRenderer& batch);
  // Looks at the parts' transforms and visibility now; true when the drawn faces changed
  // since the last call (always on the first).
  bool Update(const VoxelBatchRenderer& batch);
  // The triangles of `all` (one entry per triangle of the geometry, in its order: three
  // indices each) that are drawn now.
  void KeepDrawn(const std::vector<std::uint32_t>& all, std::vector<std::uint32_t>& drawn) const;

  std::uint64_t geometryVersion() const { return geometryVersion_; }
  // Faces lying against another part's face, of all faces.
  int pairedFaces() const { return pairedFaces_; }
  int faces() const { return static_cast<int>(faces_.size()); }

 private:
  struct Face {
    std::uint32_t firstTriangle = 0;
    std::uint32_t triangles = 0;
    int part = 0;
    int contact = -1;  // index into contacts_, -1 when nothing lies against the face
  };
  struct Contact {
    int a = 0, b = 0;  // the two parts
  };

  std::vector<Face> faces_;
  std::vector<Contact> contacts_;
  std::vector<Matrix4x4> addedInverse_;  // per part: the inverse of where it was added
  std::vector<Matrix4x4> moved_;         // per part: from where it was added to where it is now
  std::vector<char> visible_;
  std::vector<char> covered_;            // per contact: both parts drawn and still together
  std::uint64_t geometryVersion_ = 0;
  bool updated_ = false;
  int pairedFaces_ = 0;
};

}  // namespace engine
