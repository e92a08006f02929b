/*
 * Poses a visible skeleton between a ragdoll skeleton and an animated one. Init prepares the three
 * ragdoll controllers and matches bones by name into a list of triples, which FixedUpdate walks,
 * blending each pair of poses by _blendRate. The list is built just in Init, so steps before it do
 * nothing and a changed skeleton needs it run again.
 */
#include "utilities/RagdollAnimationBlender.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "utilities/RagdollController.h"

namespace Utilities {
namespace {

engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& obj) {
  engine::GameObject* o = obj.Get();
  return o ? &o->transform() : nullptr;
}

// Depth first, the root itself first.
void CollectHierarchy(engine::Transform& root, std::vector<engine::Transform*>& out) {
  out.push_back(&root);
  for (engine::Transform* child : root.children()) CollectHierarchy(*child, out);
}

// The first match in depth-first order wins when names repeat; null when there is none.
engine::Transform* FindByName(const std::vector<engine::Transform*>& hierarchy, const std::string& name) {
  for (engine::Transform* t : hierarchy)
    if (t->gameObject().name() == name) return t;
  return nullptr;
}

// Kinematic bodies ignore forces and triggers do not push, so physics neither moves these bones
// nor lets them shove others.
void MakePassive(RagdollController* controller) {
  if (!controller) return;
  for (auto& body : controller->Rigidbodies())
    if (body) body->SetIsKinematic(true);
  for (auto& collider : controller->Colliders())
    if (collider) collider->SetIsTrigger(true);
}

}  // namespace

void RagdollAnimationBlender::Init() {
  RagdollController* visible = _visibleMeshRagdollController.Get();
  RagdollController* ragdoll = _targetRagdollController.Get();
  RagdollController* animated = _targetAnimatorRagdollController.Get();
  for (RagdollController* c : {visible, ragdoll, animated})
    if (c) c->Initialize();
  if (visible) visible->EnabledRagdoll(true);
  if (ragdoll) ragdoll->EnabledRagdoll(true);
  if (animated) animated->EnabledRagdoll(false);

  _transformSyncTargets.clear();
  engine::Transform* visibleRoot = TransformOf(_visibleMeshBoneRoot);
  engine::Transform* ragdollRoot = TransformOf(_targetRagdollBoneRoot);
  engine::Transform* animationRoot = TransformOf(_targetAnimationBoneRoot);
  // The roots are paired whatever their names; the loop below adds the visible root a second time,
  // matched by name.
  _transformSyncTargets.emplace_back(visibleRoot, ragdollRoot, animationRoot);
  if (visibleRoot) {
    std::vector<engine::Transform*> visibleBones, ragdollBones, animationBones;
    CollectHierarchy(*visibleRoot, visibleBones);
    if (ragdollRoot) CollectHierarchy(*ragdollRoot, ragdollBones);
    if (animationRoot) CollectHierarchy(*animationRoot, animationBones);
    for (engine::Transform* bone : visibleBones) {
      const std::string& name = bone->gameObject().name();
      // A bone without a namesake gets null on that side, which FixedUpdate handles.
      _transformSyncTargets.emplace_back(bone, FindByName(ragdollBones, name), FindByName(animationBones, name));
    }
  }

  // The shown skeleton only follows; the animated one only animates.
  MakePassive(visible);
  // Comes after EnabledRagdoll, so these settings are the last ones Init makes on the bodies and
  // colliders.
  MakePassive(animated);

  engine::Log::Info("[RagdollAnimationBlender.Init] transform sync targets: " +
                    engine::ToText(static_cast<int>(_transformSyncTargets.size())));
}

void RagdollAnimationBlender::FixedUpdate() {
  // 0 shows the ragdoll pose, 1 the animated pose.
  const float rate = engine::Mathf::Clamp01(_blendRate);
  for (const TransformSyncTargets& sync : _transformSyncTargets) {
    engine::GameObject* target = sync.TargetTransform.Get();
    engine::GameObject* ragdoll = sync.RagdollTransform.Get();
    engine::GameObject* animation = sync.AnimationTransform.Get();
    if (!target) continue;
    // A bone missing on one side follows the side that has it; with neither it keeps its pose.
    if (!ragdoll && !animation) continue;
    const engine::Transform& from = ragdoll ? ragdoll->transform() : animation->transform();
    // With one side missing, both ends are the same bone and the rate has no effect.
    const engine::Transform& to = animation ? animation->transform() : ragdoll->transform();
    const engine::Vector3 a = from.position();
    const engine::Vector3 b = to.position();
    // Parents come before children in the list, so placing a parent cannot shift a child already
    // placed. Between 1 and 3 a rate of 0.25 gives 1.5.
    target->transform().SetPositionAndRotation(a + (b - a) * rate, engine::Quaternion::Slerp(from.rotation(), to.rotation(), rate));
  }
}

}  // namespace Utilities
