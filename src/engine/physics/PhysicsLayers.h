#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 physics layers: a name per index and which pairs of layers collide (symmetric). The
// table is authored as content (Physics/Layers.json); layers without a name collide with all.
//
//   { "layers": { "0": "Default", "8": "RagdollJoint", "9": "VoxelParts" },
//     "collisions": { "Default": ["Default", "RagdollJoint", "VoxelParts"],
//                     "RagdollJoint": ["Default"],
//                     "VoxelParts": ["Default"] } }
//
// Every named layer needs a "collisions" row listing the named layers it collides with, and the
// rows must agree with each other.
class PhysicsLayers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  // Default, TransparentFX, Ignore Raycast, Water and UI, all colliding with everything.
  PhysicsLayers();

  // Parses the table; on failure returns false, leaves `out` unchanged and sets `error` to a
  // message naming the source and the offending field.
  static bool Parse(std::string_view jsonText, std::string_view sourceName, PhysicsLayers& out, std::string& error);
  static bool LoadFromFile(const std::string& path, PhysicsLayers& out, std::string& error);

  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  // Empty for unnamed or out-of-range layers.
  const std::string& LayerToName(int layer) const;
  // Mask of the named layers; unknown names are skipped.
  std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

  // Asked for every pair the broadphases find, so inline.
  bool Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
  }
  void SetCollides(int a, int b, bool collide);
  void SetName(int layer, std::string name);
  std::uint32_t CollisionMask(int layer) const;

 private:
  std::array<std::string, kCount> names_;
  std::array<std::uint32_t, kCount> masks_;
};

}  // namespace engine
