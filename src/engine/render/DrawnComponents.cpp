/*
 * Keeps a per-scene list of enabled components, in the order they were enabled, and sorts a
 * filtered copy on request. Enabling twice adds one entry, and disabling does nothing when the
 * scene has no such system.
 */
#include "engine/render/DrawnComponents.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

void DrawnComponents::Enabled(Component& c) {
  auto& list = c.scene().EnsureSystem<DrawnComponents>().components_;
  if (std::find(list.begin(), list.end(), &c) == list.end()) list.push_back(&c);
}

void DrawnComponents::Disabled(Component& c) {
  if (auto* drawn = c.scene().GetSystem<DrawnComponents>()) std::erase(drawn->components_, &c);
}

std::vector<Component*> DrawnComponents::InSceneOrder() const {
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, Component*>> ranked;
  ranked.reserve(components_.size());
  for (Component* c : components_) {
    // A destroy request takes effect at the end of the phase; the component is out from the request.
    if (c->isActiveAndEnabled()) ranked.push_back({c->sceneRank(), c});
  }
  // Compares ranks alone, not pointers: ranks (2,0), (1,3), (1,1) come out as (1,1), (1,3), (2,0).
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Component*> out;
  out.reserve(ranked.size());
  for (auto& [rank, c] : ranked) out.push_back(c);
  return out;
}

}  // namespace engine
