// --sandbox ragdoll: the humanoid active ragdoll stands on a floor holding the pose of its animated
// skeleton, is pushed sideways every 3 s and turned to face +X / -X every 5 s. Prints how well it
// stayed up and how closely the physical bones followed their targets.
#include <cmath>
#include <cstdio>
#include <memory>

#include "ArenaStage.h"
#include "engine/app/Sandbox.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "ragdoll/ActiveRagdollController.h"
#include "ragdoll/ActiveRagdollJoint.h"

namespace {

using namespace engine;
using ActiveRagdoll::ActiveRagdollController;
using ActiveRagdoll::ActiveRagdollJoint;

constexpr float kPushInterval = 3.0f;
constexpr float kTurnInterval = 5.0f;
constexpr float kTurnDuration = 0.4f;
constexpr float kPushImpulse = 80.0f;  // N*s on the spine
constexpr float kSettledError = 2.0f;  // degrees
constexpr float kSettledSpeed = 0.05f;  // m/s of the hips

// Watches the ragdoll every physics step and drives the pushes and turns.
class RagdollProbe : public Component {
 public:
  Ref<ActiveRagdollController> controller;
  float standingHeadHeight = 1.0f;
  int steps = 0;
  int uprightSteps = 0;
  float maxSettledError = 0.0f;
  float maxSettleTime = 0.0f;
  bool sawNaN = false;
  int brokenJoints = 0;

  void Start() override {
    if (ActiveRagdollController* c = controller.Get())
      c->OnBrokenJoint.Subscribe([this](ActiveRagdollJoint*) { ++brokenJoints; });
  }

  void FixedUpdate() override {
    ActiveRagdollController* c = controller.Get();
    if (!c) return;
    float t = time().time();
    DriveTurns(*c, t);
    if (t > 0.0f && std::fmod(t + 1e-4f, kPushInterval) < 0.01f) Push(*c, t);

    ++steps;
    Transform* head = c->FindBoneTransform(HumanBodyBones::Head);
    Vector3 hp = head ? head->position() : Vector3{};
    if (!std::isfinite(hp.x) || !std::isfinite(hp.y) || !std::isfinite(hp.z)) sawNaN = true;
    if (head && hp.y > 0.8f * standingHeadHeight) ++uprightSteps;

    float error = WorstJointError(*c);
    Transform* hips = c->FindBoneTransform(HumanBodyBones::Hips);
    Vector3 hipsNow = hips ? hips->position() : Vector3{};
    float speed = steps > 1 ? (hipsNow - lastHips_).magnitude() / time().fixedDeltaTime() : 0.0f;
    lastHips_ = hipsNow;
    // Settled again once the hips have stopped and every bone is back on its target.
    bool calm = error < kSettledError && speed < kSettledSpeed && hp.y > 0.95f * standingHeadHeight;
    if (waitingToSettle_ && !calm) sawUnsettled_ = true;
    if (waitingToSettle_ && sawUnsettled_ && calm) {
      waitingToSettle_ = false;
      maxSettleTime = std::max(maxSettleTime, t - disturbedAt_);
    }
    // "Settled" samples: the last half second before each push, once the turn is over.
    float sincePush = std::fmod(t, kPushInterval);
    if (t > 1.0f && sincePush > kPushInterval - 0.5f && !Turning(t)) maxSettledError = std::max(maxSettledError, error);
  }

 private:
  bool Turning(float t) const { return t >= kTurnInterval && std::fmod(t, kTurnInterval) < kTurnDuration + 0.6f; }

  void DriveTurns(ActiveRagdollController& c, float t) {
    if (t < kTurnInterval) return;
    int turn = static_cast<int>(t / kTurnInterval);
    float into = t - turn * kTurnInterval;
    if (into > kTurnDuration + 0.02f) return;
    // Turn n faces +X when odd, -X when even; the root's target is ramped so no step asks for a
    // large jump.
    // Euler (90, 0, 0) on the root faces +X, (-90, 0, 0) faces -X.
    float from = turn == 1 ? 0.0f : (turn % 2 == 0 ? 90.0f : -90.0f);
    float to = turn % 2 == 1 ? 90.0f : -90.0f;
    float k = std::min(1.0f, into / kTurnDuration);
    c.SetRootRotation(Quaternion::Euler(from + (to - from) * k, 0.0f, 0.0f));
    if (into < 0.01f) MarkDisturbed(t);
  }

  void Push(ActiveRagdollController& c, float t) {
    if (Rigidbody* spine = c.SpineRigidbody()) {
      float side = (static_cast<int>(t / kPushInterval) % 2 == 0) ? 1.0f : -1.0f;
      spine->AddForce(Vector3(side * kPushImpulse, 0.0f, 0.0f), ForceMode::Impulse);
      MarkDisturbed(t);
    }
  }

  void MarkDisturbed(float t) {
    if (!waitingToSettle_) disturbedAt_ = t;
    waitingToSettle_ = true;
    sawUnsettled_ = false;
  }

  // Largest angle between a physical bone's rotation relative to its physical parent and the
  // animated bone's local rotation (the root follows the world and is left out).
  static float WorstJointError(ActiveRagdollController& c) {
    float worst = 0.0f;
    for (auto& ref : c.ActiveRagdollJoints()) {
      ActiveRagdollJoint* j = ref.Get();
      if (!j || j->IsRootJoint() || j->IsBroken() || !j->_targetTransform) continue;
      Transform& bone = j->transform();
      if (!bone.parent()) continue;
      Quaternion physical = Quaternion::Inverse(bone.parent()->rotation()) * bone.rotation();
      Quaternion target = j->_targetTransform->transform().localRotation();
      worst = std::max(worst, Quaternion::Angle(physical, target));
    }
    return worst;
  }

  bool waitingToSettle_ = false;
  bool sawUnsettled_ = false;
  float disturbedAt_ = 0.0f;
  Vector3 lastHips_;
};

class RagdollSandbox : public Sandbox {
 public:
  bool Build(AppContext& context) override {
    Scene& scene = context.scene;
    Sandboxes::BuildArenaStage(scene, 40.0f);
    // The ragdoll has no skin of its own: its colliders are what is shown.
    Sandboxes::AddSideCamera(scene, {0, 0.9f, 0}, 4.5f);
    Sandboxes::ShowPhysicsOutlines(scene);

    GameObject* body = scene.EnsureSystem<Assets>().Instantiate("Participants/HumanoidRagdoll");
    if (!body) return false;
    body->transform().SetPosition({0, 0.02f, 0});
    controller_ = body->GetComponent<ActiveRagdollController>();
    if (!controller_) {
      Log::Error("[RagdollSandbox] Participants/HumanoidRagdoll has no ActiveRagdollController");
      return false;
    }
    if (context.options.breakForce) {
      controller_->_childrenActiveRagdollJointsAttributes.BreakForce = *context.options.breakForce;
      controller_->_childrenActiveRagdollJointsAttributes.BreakTorque = *context.options.breakForce * 0.25f;
    }
    controller_->Initialize();
    breakTest_ = context.options.breakForce.has_value();

    auto& probe = scene.CreateGameObject("Probe").AddComponent<RagdollProbe>();
    probe.controller = controller_.Get();
    Transform* head = controller_->FindBoneTransform(HumanBodyBones::Head);
    probe.standingHeadHeight = head ? head->position().y : 1.5f;
    probe_ = &probe;
    return true;
  }

  void Finish() override {
    RagdollProbe* p = probe_.Get();
    if (!p) return;
    float upright = p->steps > 0 ? 100.0f * static_cast<float>(p->uprightSteps) / static_cast<float>(p->steps) : 0.0f;
    std::printf("ragdoll: upright=%.1f max_joint_error_deg=%.2f nan=%d settle_s=%.2f", upright, p->maxSettledError,
                p->sawNaN ? 1 : 0, p->maxSettleTime);
    if (breakTest_) std::printf(" broken_joints=%d", p->brokenJoints);
    std::printf("\n");
    std::fflush(stdout);
  }

 private:
  Ref<ActiveRagdollController> controller_;
  Ref<RagdollProbe> probe_;
  bool breakTest_ = false;
};

SandboxRegistry::Registrar registrar("ragdoll", [] { return std::make_unique<RagdollSandbox>(); });

}  // namespace
