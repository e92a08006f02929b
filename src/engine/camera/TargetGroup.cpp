/*
 * Keeps the member list and reduces it to a box or a single point. IsEmpty, BoundingBox and
 * Position judge members through Counting, so they agree on who is left out, while FindMember and
 * RemoveMember match by object alone.
 */
#include "engine/camera/TargetGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

const GameObject* TargetGroup::Counting(const Target& t) {
  const GameObject* g = t.object.Get();
  // Written as a negated comparison so that a NaN weight is refused too.
  if (!g || g->isDestroying() || !g->activeInHierarchy() || !(t.weight > 0.0f)) return nullptr;
  return g;
}

Vector3 TargetGroup::PositionOf(const GameObject& g) { return g.transform().position(); }

void TargetGroup::AddMember(Transform& t, float weight, float radius) {
  targets_.push_back({&t.gameObject(), weight, radius});
}

int TargetGroup::RemoveMember(const Transform& t) {
  const GameObject* g = &t.gameObject();
  auto n = std::erase_if(targets_, [&](const Target& m) { return m.object.Get() == g; });
  return static_cast<int>(n);
}

int TargetGroup::FindMember(const Transform& t) const {
  for (std::size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].object.Get() == &t.gameObject()) return static_cast<int>(i);
  return -1;
}

bool TargetGroup::IsEmpty() const {
  return std::none_of(targets_.begin(), targets_.end(), [](const Target& t) { return Counting(t) != nullptr; });
}

Bounds TargetGroup::BoundingBox() const {
  bool any = false;
  Bounds b;
  ForEachMember([&](Vector3 p, float r, float) {
    Vector3 e = Vector3::one() * std::max(r, 0.0f);
    if (!any) {
      // The first sphere sets the box outright, so the default box adds no point of its own.
      b.SetMinMax(p - e, p + e);
      any = true;
    } else {
      b.Encapsulate(p - e);
      b.Encapsulate(p + e);
    }
  });
  if (!any) b = Bounds(transform().position(), Vector3::zero());
  return b;
}

Vector3 TargetGroup::Position() const {
  // Radii shift this centre and weights do not: spheres at x = 0 (radius 1) and x = 10 (radius 3)
  // span -1 to 13, centre 6.
  if (positionMode == PositionMode::GroupCenter) return BoundingBox().center;
  Vector3 sum;
  float total = 0.0f;
  ForEachMember([&](Vector3 p, float, float w) {
    sum += p * w;
    total += w;
  });
  return total > 0.0f ? sum / total : transform().position();
}

}  // namespace engine
