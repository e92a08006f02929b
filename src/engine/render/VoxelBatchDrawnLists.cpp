/*
 * Edits two index lists in step, so that a face sits at the same position in both and one set of
 * bookkeeping serves them. Rebuild sizes and fills everything and has to run before Apply, which
 * then removes and appends single faces or falls back to Rebuild. Whoever copies the lists reads
 * the version, then either takes everything after a rebuild or just the changed ranges.
 */
#include "engine/render/VoxelBatchDrawnLists.h"

#include <algorithm>

#include "engine/render/VoxelBatchHiddenFaces.h"
#include "engine/render/VoxelBatchMesh.h"

namespace engine {

namespace {

// Room left at the end of a list that starts over, for faces that come into view later.
std::size_t Room(std::size_t count) { return std::max<std::size_t>(count / 4, 1536); }

// Changed ranges closer than this are sent as one.
constexpr std::size_t kJoinGap = 48;
// More ranges than this are sent as one from the first to the last.
constexpr std::size_t kMaxRanges = 16;

}  // namespace

const void* VoxelBatchDrawnLists::data(int list) const {
  return short_ ? static_cast<const void*>(shortLists_[list].data())
                : static_cast<const void*>(longLists_[list].data());
}

std::uint32_t VoxelBatchDrawnLists::Get(int list, std::size_t i) const {
  return short_ ? shortLists_[list][i] : longLists_[list][i];
}

// The narrowing loses nothing, because Rebuild picks 16 bits only when every vertex number fits.
void VoxelBatchDrawnLists::Set(int list, std::size_t i, std::uint32_t value) {
  if (short_)
    shortLists_[list][i] = static_cast<std::uint16_t>(value);
  else
    longLists_[list][i] = value;
}

// The same firstIndex is used with whichever array comes back, so the mesh's arrays must be laid
// out alike.
const std::uint32_t* VoxelBatchDrawnLists::Source(const VoxelBatchMesh& mesh, int list) const {
  if (list == kShadow) return mesh.shadow().data();
  return welded_ ? mesh.welded().data() : mesh.plain().data();
}

// Counts uses by index, not by face: a quad of 6 indices on 4 vertices adds 4 to vertices_ and
// leaves two of its vertices with two uses. Adding and removing must read the same source, which
// holds because welded_ changes only in Rebuild, where refs_ is cleared.
void VoxelBatchDrawnLists::Count(const VoxelBatchMesh& mesh, std::uint32_t face, int delta) {
  const VoxelBatchMesh::Face& f = mesh.faces()[face];
  const std::uint32_t* src = Source(mesh, kMain) + f.firstIndex;
  for (std::uint32_t i = 0; i < f.indexCount; ++i) {
    std::uint32_t& r = refs_[src[i]];
    if (delta > 0) {
      if (r++ == 0) ++vertices_;
    } else if (--r == 0) {
      --vertices_;
    }
  }
}

// Does not check for room; the callers do. Face 7 with 6 indices added at count_ 12 gives slot_[7]
// = 12, item_[12] = 7 and start_[18] = 12.
void VoxelBatchDrawnLists::Append(const VoxelBatchMesh& mesh, std::uint32_t face) {
  const VoxelBatchMesh::Face& f = mesh.faces()[face];
  slot_[face] = static_cast<std::int64_t>(count_);
  item_[count_] = face;
  start_[count_ + f.indexCount] = static_cast<std::int64_t>(count_);
  for (int list : {kMain, kShadow}) {
    const std::uint32_t* src = Source(mesh, list) + f.firstIndex;
    for (std::uint32_t i = 0; i < f.indexCount; ++i) Set(list, count_ + i, src[i]);
  }
  count_ += f.indexCount;
  Count(mesh, face, +1);
}

// The face must be in the lists, as its slot is used as a position unchecked.
void VoxelBatchDrawnLists::Remove(const VoxelBatchMesh& mesh, std::uint32_t face) {
  const std::uint32_t n = mesh.faces()[face].indexCount;
  const auto at = static_cast<std::size_t>(slot_[face]);
  Count(mesh, face, -1);
  slot_[face] = -1;
  item_[at] = -1;
  if (at + n != count_) {
    // start_ at the end of the lists leads back to the last item.
    const auto lastAt = static_cast<std::size_t>(start_[count_]);
    const std::int64_t last = item_[lastAt];
    // Equal length keeps the boundary at at + n valid, so nothing behind it has to move.
    if (last >= 0 && mesh.faces()[static_cast<std::size_t>(last)].indexCount == n) {
      // The last face moves into the place.
      for (int list : {kMain, kShadow})
        for (std::uint32_t i = 0; i < n; ++i) Set(list, at + i, Get(list, lastAt + i));
      // A later removal in the same change must find the moved face at its new place.
      slot_[static_cast<std::size_t>(last)] = static_cast<std::int64_t>(at);
      item_[at] = last;
      item_[lastAt] = -1;
      count_ = lastAt;
    } else {
      // A hole: the triangles become points on their first corner, which draw nothing.
      for (int list : {kMain, kShadow}) {
        const std::uint32_t corner = Get(list, at);
        for (std::uint32_t i = 0; i < n; ++i) Set(list, at + i, corner);
      }
      // A hole of 6 is stored as -7, which stays distinct from -1, no item here.
      item_[at] = -1 - static_cast<std::int64_t>(n);
      holes_ += n;
    }
    changed_.push_back({at, n});
  } else {
    // The last face needs no writing: the lists just get shorter.
    count_ = at;
  }
  // Holes at the end go.
  while (count_ > 0 && item_[static_cast<std::size_t>(start_[count_])] < -1) {
    const auto s = static_cast<std::size_t>(start_[count_]);
    holes_ -= static_cast<std::size_t>(-1 - item_[s]);
    item_[s] = -1;
    count_ = s;
  }
}

void VoxelBatchDrawnLists::Rebuild(const VoxelBatchMesh& mesh, const VoxelBatchHiddenFaces& hidden, bool welded) {
  welded_ = welded && !mesh.welded().empty();
  // 65536 vertices are numbered up to 65535, the largest 16-bit value.
  short_ = mesh.vertexCount() <= 0x10000;
  const std::vector<VoxelBatchMesh::Face>& faces = mesh.faces();
  slot_.assign(faces.size(), -1);
  seen_.assign(faces.size(), 0);
  refs_.assign(mesh.vertexCount(), 0);
  vertices_ = 0;
  std::size_t needed = 0;
  for (const VoxelBatchMesh::Face& f : faces)
    if (hidden.Drawn(f.part, f.contact)) needed += f.indexCount;
  // Room is limited by what the whole mesh could need: 10000 indices ask for 12500, but a mesh of
  // 10200 in all caps that at 11736.
  capacity_ = std::min(needed + Room(needed), mesh.plain().size() + Room(0));
  capacity_ = std::max(capacity_, needed);
  item_.assign(capacity_ + 1, -1);
  // One entry more than the capacity, since a full list has its end at capacity_ itself.
  start_.assign(capacity_ + 1, -1);
  for (int list : {kMain, kShadow}) {
    if (short_) {
      shortLists_[list].assign(capacity_, 0);
      longLists_[list].clear();
    } else {
      longLists_[list].assign(capacity_, 0);
      shortLists_[list].clear();
    }
  }
  count_ = holes_ = 0;
  for (std::uint32_t face = 0; face < faces.size(); ++face)
    if (hidden.Drawn(faces[face].part, faces[face].contact)) Append(mesh, face);
  changed_.clear();
  rebuilt_ = true;
  ++version_;
}

void VoxelBatchDrawnLists::Apply(const VoxelBatchMesh& mesh, const VoxelBatchHiddenFaces& hidden) {
  const std::vector<VoxelBatchMesh::Face>& faces = mesh.faces();
  const std::uint64_t stamp = version_ + 1;
  std::vector<std::uint32_t> added;
  changed_.clear();
  bool any = false;
  // Removes faces at once but only collects new ones, so that the room they need can be checked
  // first.
  auto look = [&](std::uint32_t face) {
    if (seen_[face] == stamp) return;
    seen_[face] = stamp;
    const VoxelBatchMesh::Face& f = faces[face];
    const bool drawn = hidden.Drawn(f.part, f.contact);
    const bool listed = slot_[face] >= 0;
    if (drawn == listed) return;
    any = true;
    if (drawn)
      added.push_back(face);
    else
      Remove(mesh, face);
  };
  for (int part : hidden.changedParts())
    for (std::uint32_t face : mesh.partFaces(part)) look(face);
  for (int contact : hidden.changedContacts())
    for (std::uint32_t face : mesh.contactFaces(contact)) look(face);
  if (!any) return;

  std::size_t more = 0;
  for (std::uint32_t face : added) more += faces[face].indexCount;
  // With 8000 indices after the change, more than 1096 in holes starts over. The removals already
  // made do no harm, as Rebuild works from hidden alone.
  if (count_ + more > capacity_ || holes_ > (count_ + more) / 8 + 96) {
    Rebuild(mesh, hidden, welded_);
    return;
  }
  // New faces in the order of the mesh, after everything else.
  std::sort(added.begin(), added.end());
  const std::size_t end = count_;
  for (std::uint32_t face : added) Append(mesh, face);
  if (count_ > end) changed_.push_back({end, count_ - end});

  std::sort(changed_.begin(), changed_.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
  std::vector<Range> joined;
  for (const Range& r : changed_) {
    // {0, 6} and {50, 6} become {0, 56}, because 50 is within 6 + 48; a range at 60 would stay
    // separate. Ranges can overlap when a freed place is filled again, hence the larger of the two
    // ends.
    if (!joined.empty() && r.first <= joined.back().first + joined.back().count + kJoinGap)
      joined.back().count =
          std::max(joined.back().first + joined.back().count, r.first + r.count) - joined.back().first;
    else
      joined.push_back(r);
  }
  if (joined.size() > kMaxRanges) {
    const std::size_t first = joined.front().first;
    joined = {{first, joined.back().first + joined.back().count - first}};
  }
  changed_ = std::move(joined);
  rebuilt_ = false;
  ++version_;
}

}  // namespace engine
