#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Bounds.h"

namespace engine {

// A set of transforms that a virtual camera frames as one: each member with a weight (0 leaves
// it out) and a radius (the sphere around it that must stay in frame). Members whose object is
// gone or inactive are skipped but keep their place in the list.
class TargetGroup : public Component {
 public:
  struct Target {
    Ref<GameObject> object;
    float weight = 1.0f;
    float radius = 1.0f;
  };
  enum class PositionMode { GroupCenter, GroupAverage };

  // Where the group "is": the centre of its bounding box, or the weighted mean of its members.
  PositionMode positionMode = PositionMode::GroupCenter;

  const std::vector<Target>& targets() const { return targets_; }
  // For changing weights and radii in place.
  std::vector<Target>& targets() { return targets_; }
  void SetTargets(std::vector<Target> targets) { targets_ = std::move(targets); }
  void AddMember(Transform& t, float weight, float radius);
  // Removes every entry of `t`; returns how many there were.
  int RemoveMember(const Transform& t);
  // Index of the first entry of `t`, or -1.
  int FindMember(const Transform& t) const;
  void Clear() { targets_.clear(); }

  // True when no member counts (all gone, inactive or weightless).
  bool IsEmpty() const;
  // The box around every counting member's sphere; for an empty group, a point at the group's own
  // position.
  Bounds BoundingBox() const;
  Vector3 Position() const;

  // Calls fn(position, radius, weight) for every counting member.
  template <class F>
  void ForEachMember(F&& fn) const {
    for (const Target& t : targets_)
      if (const GameObject* g = Counting(t)) fn(PositionOf(*g), t.radius, t.weight);
  }

 private:
  static const GameObject* Counting(const Target& t);
  static Vector3 PositionOf(const GameObject& g);
  std::vector<Target> targets_;
};

}  // namespace engine
