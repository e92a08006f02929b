/*
 * Supplies test inputs without any asset files: a skeleton of empty scene objects, and an
 * animation clip parsed from JSON text.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace engine::testing {

// A small humanoid standing at the origin: bone objects named like the bone ids, arms and legs
// hanging straight down with a slight bend at the elbows and knees.
inline GameObject& BuildHumanoid(Scene& scene, const std::string& rootName = "Fighter") {
  GameObject& root = scene.CreateGameObject(rootName);
  // Creates one bone under its parent and returns its transform for the next bone to hang from.
  // Offsets are local, so heights add up: the head sits at 1 + 0.1 + 0.2 + 0.2 + 0.1 = 1.6 above
  // the root.
  auto bone = [&](const char* name, Transform& parent, Vector3 local) -> Transform& {
    GameObject& g = scene.CreateGameObject(name, &parent);
    g.transform().SetLocalPosition(local);
    return g.transform();
  };
  Transform& hips = bone("Hips", root.transform(), {0, 1, 0});
  Transform& spine = bone("Spine", hips, {0, 0.1f, 0});
  Transform& chest = bone("Chest", spine, {0, 0.2f, 0});
  Transform& neck = bone("Neck", chest, {0, 0.2f, 0});
  bone("Head", neck, {0, 0.1f, 0});
  for (float side : {-1.0f, 1.0f}) {
    std::string s = side < 0 ? "Left" : "Right";
    Transform& upperArm = bone((s + "UpperArm").c_str(), chest, {0.2f * side, 0.15f, 0});
    // The z offset makes the slight bend: -0.02 at the elbow, +0.02 at the knee, so the two joints
    // point opposite ways.
    Transform& lowerArm = bone((s + "LowerArm").c_str(), upperArm, {0, -0.3f, -0.02f});
    bone((s + "Hand").c_str(), lowerArm, {0, -0.3f, 0});
    Transform& upperLeg = bone((s + "UpperLeg").c_str(), hips, {0.1f * side, 0, 0});
    Transform& lowerLeg = bone((s + "LowerLeg").c_str(), upperLeg, {0, -0.45f, 0.02f});
    bone((s + "Foot").c_str(), lowerLeg, {0, -0.45f, 0});
  }
  return root;
}

inline std::shared_ptr<const AnimationClip> ClipFromText(const std::string& json) {
  auto loaded = AnimationLoader::ParseClip(json, "test.json");
  // Throwing stops the test with the loader's message, so callers get a parsed clip.
  if (!loaded) throw std::runtime_error(loaded.error);
  return loaded.value;
}

}  // namespace engine::testing
