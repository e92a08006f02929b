// Ragdoll labels: bodies that joints tie together (joints with a connected body that keep the two
// apart) form one ragdoll and share a label. The trigger world never pairs two bodies of one
// ragdoll, so a fighter's blocks riding on its bones are not tested against its other bones.
#include <vector>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

// Gives every body reachable from `start` over linking joints the label; returns them.
std::vector<BodyRecord*> Label(BodyRecord& start, std::uint32_t label) {
  std::vector<BodyRecord*> reached{&start};
  start.ragdoll = label;
  for (std::size_t i = 0; i < reached.size(); ++i)
    for (const JointRecord* j : reached[i]->joints) {
      if (!j->links) continue;
      BodyRecord* other = j->own == reached[i] ? j->connected : j->own;
      if (other && other->ragdoll != label) {
        other->ragdoll = label;
        reached.push_back(other);
      }
    }
  return reached;
}

bool Overlaps(const btBroadphaseProxy& a, const btBroadphaseProxy& b) {
  return TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax);
}

}  // namespace

void Backend::JoinRagdolls(WorldState& w, BodyRecord& a, BodyRecord& b) {
  if (a.ragdoll == b.ragdoll) return;
  const std::uint32_t label = a.ragdoll;
  Label(a, label);
  // Pairs the trigger world admitted while the two were apart go now.
  struct SameRagdoll : btOverlapCallback {
    std::uint32_t label = 0;
    bool processOverlap(btBroadphasePair& pair) override {
      auto body = [](const btBroadphaseProxy* p) {
        const auto* tag = static_cast<const ObjectTag*>(static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
        return tag ? tag->body : nullptr;
      };
      const BodyRecord* b0 = body(pair.m_pProxy0);
      const BodyRecord* b1 = body(pair.m_pProxy1);
      return b0 && b1 && b0->ragdoll == label && b1->ragdoll == label;
    }
  } drop;
  drop.label = label;
  w.triggers->getPairCache()->processAllOverlappingPairs(&drop, w.triggerDispatcher.get());
}

void Backend::SplitRagdoll(WorldState& w, BodyRecord& a, BodyRecord& b) {
  const std::vector<BodyRecord*> first = Label(a, w.nextRagdoll++);
  if (b.ragdoll == a.ragdoll) return;  // still tied through another path
  const std::vector<BodyRecord*> second = Label(b, w.nextRagdoll++);
  // The broadphase finds pairs only when a proxy moves past its margin: admit the overlapping
  // pairs of the two halves now.
  btOverlappingPairCache& pairs = *w.triggers->getPairCache();
  for (BodyRecord* x : first)
    for (BodyRecord* y : second)
      for (const auto& gx : x->groups)
        for (const auto& gy : y->groups) {
          btBroadphaseProxy* px = gx->object.getBroadphaseHandle();
          btBroadphaseProxy* py = gy->object.getBroadphaseHandle();
          if (!gx->inWorld || !gy->inWorld || !px || !py || !(gx->trigger || gy->trigger) || !Overlaps(*px, *py))
            continue;
          if (pairs.findPair(px, py)) continue;
          pairs.addOverlappingPair(px, py);
          WakeGroup(w, *gx);  // a pair of two still groups is not tested otherwise
        }
}

}  // namespace engine::physics_detail
