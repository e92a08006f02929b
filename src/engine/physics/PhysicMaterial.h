#pragma once

namespace engine {

// How two touching colliders' values become the contact's value. When the two sides ask for
// different rules, the later one in this list wins (a Maximum bumper bounces whatever it meets).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// The surface of a collider: how much it grips and how much it bounces. A collider without one
// has the default below (friction 0.5, no bounce, multiplied), so two plain colliders grip with
// 0.25 as they always did.
struct PhysicMaterial {
  float dynamicFriction = 0.5f;  // 0 = ice
  float bounciness = 0.0f;       // 0..1: share of the approach speed a contact gives back
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Multiply;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Multiply;

  // The value of a contact between surfaces a and b.
  static float CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b);
  static float CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b);
};

}  // namespace engine
