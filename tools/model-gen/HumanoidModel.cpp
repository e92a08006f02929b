#include "HumanoidModel.h"

#include "PaletteTexture.h"

namespace ModelGen {
namespace {

using engine::Vector2;
using engine::Vector3;

enum Bone {
  Hips, Spine, Chest, Neck, Head,
  LeftUpperArm, LeftLowerArm, LeftHand, RightUpperArm, RightLowerArm, RightHand,
  LeftUpperLeg, LeftLowerLeg, LeftFoot, RightUpperLeg, RightLowerLeg, RightFoot,
};

enum Colour { Skin, Shirt, Trousers, Shoes, Hair };

VertexSkin Only(int bone) { return {bone, bone, 0}; }
// Rings at a joint lean slightly to the bone above, so the weight reducer keeps that one.
VertexSkin Joint(int upper, int lower) { return {upper, lower, 0.45f}; }

}  // namespace

ModelDescription MakeHumanoid() {
  ModelDescription model;
  model.Name = "Humanoid";

  // glTF's frame: +X is the model's left side.
  auto add = [&](const char* name, int parent, Vector3 at) { model.Bones.push_back({name, parent, at}); };
  add("Hips", -1, {0, 0.95f, 0});
  add("Spine", Hips, {0, 1.07f, 0});
  add("Chest", Spine, {0, 1.22f, 0});
  add("Neck", Chest, {0, 1.45f, 0});
  add("Head", Neck, {0, 1.54f, 0});
  for (float side : {1.0f, -1.0f}) {
    const int base = static_cast<int>(model.Bones.size());
    const bool left = side > 0;
    // Arms hang straight down a hand's width off the body (the rest pose of the fighters' ragdoll
    // and clips); the gap keeps the arm's blocks from touching the torso's.
    add(left ? "LeftUpperArm" : "RightUpperArm", Chest, {0.3f * side, 1.42f, 0});
    add(left ? "LeftLowerArm" : "RightLowerArm", base, {0.3f * side, 1.14f, 0});
    add(left ? "LeftHand" : "RightHand", base + 1, {0.3f * side, 0.89f, 0});
  }
  for (float side : {1.0f, -1.0f}) {
    const int base = static_cast<int>(model.Bones.size());
    const bool left = side > 0;
    add(left ? "LeftUpperLeg" : "RightUpperLeg", Hips, {0.095f * side, 0.9f, 0});
    add(left ? "LeftLowerLeg" : "RightLowerLeg", base, {0.095f * side, 0.5f, 0});
    add(left ? "LeftFoot" : "RightFoot", base + 1, {0.095f * side, 0.09f, 0});
  }

  PaletteTexture palette(4, 2);
  palette.Fill(Skin, {236, 188, 150});
  palette.Fill(Shirt, {235, 235, 228});
  palette.Fill(Trousers, {58, 66, 92});
  palette.Fill(Shoes, {44, 36, 32});
  palette.Fill(Hair, {84, 56, 34});
  const auto uv = [&](Colour c) { return palette.CellUv(c); };
  ModelGeometry& g = model.Geometry;

  // Torso from the crotch to the shoulders.
  g.AddLoft({{{0, 0.82f, 0}, 0.16f, 0.11f, Only(Hips)},
             {{0, 0.95f, 0}, 0.17f, 0.11f, Only(Hips)},
             {{0, 1.01f, 0}, 0.165f, 0.105f, Joint(Hips, Spine)},
             {{0, 1.07f, 0}, 0.16f, 0.1f, Only(Spine)},
             {{0, 1.15f, 0}, 0.165f, 0.1f, Joint(Spine, Chest)},
             {{0, 1.25f, 0}, 0.18f, 0.11f, Only(Chest)},
             {{0, 1.36f, 0}, 0.2f, 0.11f, Only(Chest)},
             {{0, 1.46f, 0}, 0.19f, 0.1f, Only(Chest)}},
            8, {uv(Trousers), uv(Trousers), uv(Shirt), uv(Shirt), uv(Shirt), uv(Shirt), uv(Shirt)});
  g.AddLoft({{{0, 1.42f, 0}, 0.055f, 0.055f, Joint(Chest, Neck)},
             {{0, 1.49f, 0}, 0.055f, 0.055f, Only(Neck)},
             {{0, 1.56f, 0}, 0.055f, 0.055f, Joint(Neck, Head)}},
            8, {uv(Skin), uv(Skin)});
  g.AddLoft({{{0, 1.53f, 0.005f}, 0.1f, 0.11f, Only(Head)},
             {{0, 1.63f, 0.005f}, 0.11f, 0.12f, Only(Head)},
             {{0, 1.72f, 0.005f}, 0.105f, 0.115f, Only(Head)}},
            8, {uv(Skin), uv(Hair)});

  for (float side : {1.0f, -1.0f}) {
    const bool left = side > 0;
    const int upper = left ? LeftUpperArm : RightUpperArm, lower = upper + 1, hand = upper + 2;
    // Points along the hanging arm: 0 at the shoulder, 1 at the wrist, beyond 1 into the hand.
    auto at = [&](float t) {
      const Vector3 shoulder{0.3f, 1.45f, 0}, elbow{0.3f, 1.14f, 0}, wrist{0.3f, 0.89f, 0};
      Vector3 p = t <= 0.5f ? Vector3::LerpUnclamped(shoulder, elbow, t * 2.0f)
                            : Vector3::LerpUnclamped(elbow, wrist, (t - 0.5f) * 2.0f);
      return Vector3{p.x * side, p.y, p.z};
    };
    // Each loft runs along one straight axis: the shoulder out of the chest, upper arm, forearm,
    // then the hand continuing the forearm (flat across X, palm to the thigh).
    g.AddLoft({{{0.14f * side, 1.42f, 0}, 0.055f, 0.058f, Joint(Chest, upper)},
               {{0.3f * side, 1.42f, 0}, 0.058f, 0.058f, Only(upper)}},
              8, {uv(Shirt)});
    g.AddLoft({{at(0.02f), 0.058f, 0.058f, Joint(Chest, upper)},
               {at(0.2f), 0.056f, 0.056f, Only(upper)},
               {at(0.36f), 0.054f, 0.054f, Only(upper)},
               {at(0.5f), 0.05f, 0.05f, Joint(upper, lower)}},
              8, {uv(Shirt), uv(Shirt), uv(Skin)});
    g.AddLoft({{at(0.5f), 0.05f, 0.05f, Joint(upper, lower)},
               {at(0.75f), 0.047f, 0.047f, Only(lower)},
               {at(1.0f), 0.044f, 0.044f, Joint(lower, hand)}},
              8, {uv(Skin), uv(Skin)});
    g.AddLoft({{at(0.98f), 0.036f, 0.052f, Only(hand)},
               {at(1.12f), 0.038f, 0.055f, Only(hand)},
               {at(1.26f), 0.032f, 0.05f, Only(hand)}},
              4, {uv(Skin), uv(Skin)});

    const int thigh = left ? LeftUpperLeg : RightUpperLeg, shin = thigh + 1, foot = thigh + 2;
    const float x = 0.095f * side;
    g.AddLoft({{{x, 0.93f, 0}, 0.082f, 0.085f, Joint(Hips, thigh)},
               {{x, 0.8f, 0}, 0.08f, 0.082f, Only(thigh)},
               {{x, 0.65f, 0}, 0.074f, 0.076f, Only(thigh)},
               {{x, 0.5f, 0}, 0.066f, 0.068f, Joint(thigh, shin)},
               {{x, 0.35f, 0}, 0.064f, 0.066f, Only(shin)},
               {{x, 0.2f, 0}, 0.058f, 0.06f, Only(shin)},
               {{x, 0.08f, 0}, 0.056f, 0.058f, Joint(shin, foot)}},
              8, {uv(Trousers), uv(Trousers), uv(Trousers), uv(Trousers), uv(Trousers), uv(Trousers)});
    g.AddLoft({{{x, 0.055f, -0.07f}, 0.062f, 0.055f, Only(foot)},
               {{x, 0.055f, 0.06f}, 0.064f, 0.055f, Only(foot)},
               {{x, 0.05f, 0.2f}, 0.06f, 0.05f, Only(foot)}},
              4, {uv(Shoes), uv(Shoes)});
  }

  model.TextureWidth = palette.Width();
  model.TextureHeight = palette.Height();
  model.TexturePixels = palette.Pixels();
  return model;
}

}  // namespace ModelGen
