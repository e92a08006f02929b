/*
 * Reduces two surfaces to one friction and one bounce value: the higher-valued combine rule is
 * applied, then the result is clamped.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

namespace {

float Combine(float a, float b, PhysicMaterialCombine ruleA, PhysicMaterialCombine ruleB) {
  // Friction 0.5 with Average against 0.4 with Multiply picks Multiply and gives 0.2.
  switch (std::max(ruleA, ruleB)) {
    case PhysicMaterialCombine::Average: return 0.5f * (a + b);
    case PhysicMaterialCombine::Minimum: return std::min(a, b);
    case PhysicMaterialCombine::Multiply: return a * b;
    case PhysicMaterialCombine::Maximum: return std::max(a, b);
  }
  // Reached only when the rule is none of the four enumerators.
  return a * b;
}

}  // namespace

float PhysicMaterial::CombineFriction(const PhysicMaterial& a, const PhysicMaterial& b) {
  return std::clamp(Combine(a.dynamicFriction, b.dynamicFriction, a.frictionCombine, b.frictionCombine), 0.0f, 10.0f);
}

float PhysicMaterial::CombineBounciness(const PhysicMaterial& a, const PhysicMaterial& b) {
  return std::clamp(Combine(a.bounciness, b.bounciness, a.bounceCombine, b.bounceCombine), 0.0f, 1.0f);
}

}  // namespace engine
