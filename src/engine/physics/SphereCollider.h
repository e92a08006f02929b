/*
 * A round collider whose radius and centre are local to its object; worldGeometry applies the
 * transform's pose and scale.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  ColliderGeometry worldGeometry() const override;

 private:
  float radius_ = 0.5f;
  Vector3 center_;
};

}  // namespace engine
