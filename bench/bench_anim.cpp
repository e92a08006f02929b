// What one fighter's animation costs per frame: the shipped humanoid controller (two layers,
// the arms layer fading) plus both hands on IK, on a 22-bone rig.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace {

using namespace engine;

// Builds the skeleton top down, since each bone needs its parent's Transform, and returns the
// root. The scene creates the objects, so it must outlive the returned reference.
GameObject& BuildRig(Scene& scene) {
  GameObject& root = scene.CreateGameObject("Fighter");
  auto bone = [&](const char* name, Transform& parent, Vector3 local) -> Transform& {
    GameObject& g = scene.CreateGameObject(name, &parent);
    g.transform().SetLocalPosition(local);
    return g.transform();
  };
  Transform& hips = bone("Hips", root.transform(), {0, 1, 0});
  Transform& spine = bone("Spine", hips, {0, 0.12f, 0});
  Transform& chest = bone("Chest", spine, {0, 0.25f, 0});
  Transform& neck = bone("Neck", chest, {0, 0.25f, 0});
  bone("Head", neck, {0, 0.12f, 0});
  // Side mirrors x: -1 puts the left shoulder at x = -0.2, +1 the right at 0.2. Arms hang from the
  // chest, legs from the hips.
  for (float side : {-1.0f, 1.0f}) {
    std::string s = side < 0 ? "Left" : "Right";
    Transform& ua = bone((s + "UpperArm").c_str(), chest, {0.2f * side, 0.2f, 0});
    Transform& la = bone((s + "LowerArm").c_str(), ua, {0, -0.3f, -0.02f});
    bone((s + "Hand").c_str(), la, {0, -0.28f, 0});
    Transform& ul = bone((s + "UpperLeg").c_str(), hips, {0.1f * side, -0.05f, 0});
    Transform& ll = bone((s + "LowerLeg").c_str(), ul, {0, -0.45f, 0.02f});
    Transform& foot = bone((s + "Foot").c_str(), ll, {0, -0.45f, 0});
    bone((s + "Toes").c_str(), foot, {0, -0.05f, 0.15f});
  }
  return root;
}

void BM_AnimatorEvaluateWithIK(benchmark::State& state) {
  auto controller =
      AnimationLoader::LoadController(std::filesystem::path(CRUMBLE_CONTENT_DIR) / "Animations/HumanoidAnimator.json");
  // A failed load marks the benchmark as skipped with the loader's error, before any frame is
  // timed.
  if (!controller) {
    state.SkipWithError(controller.error.c_str());
    return;
  }
  Scene scene;
  Animator& animator = BuildRig(scene).AddComponent<Animator>();
  animator.SetController(controller.value);
  animator.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1.0f);
  animator.SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
  // With the root at the origin, the unanimated left shoulder is at (-0.2, 1.57, 0), about 0.52
  // from this target and within the arm's 0.58 length.
  animator.SetIKPosition(AvatarIKGoal::LeftHand, {-0.5f, 1.7f, 0.4f});
  animator.SetIKPosition(AvatarIKGoal::RightHand, {0.5f, 1.5f, 0.5f});
  int frame = 0;
  // Loading and rig building stay outside the timed loop.
  for (auto _ : state) {
    // Keep the arms layer cross-fading in and out, the costly case.
    if (++frame % 30 == 0) animator.SetBool("IsAttacking", (frame / 30) % 2 == 1);
    animator.Evaluate(1.0f / 60.0f);
    // The pointer is dereferenced directly, so the rig must supply a left hand.
    benchmark::DoNotOptimize(animator.GetBoneTransform(HumanBodyBones::LeftHand)->position());
  }
}
BENCHMARK(BM_AnimatorEvaluateWithIK);

}  // namespace

BENCHMARK_MAIN();
