#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// Height is the full length including both caps; direction is the axis: 0 = X, 1 = Y, 2 = Z.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  int direction() const { return direction_; }
  void SetDirection(int axis);
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  ColliderGeometry worldGeometry() const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  Vector3 center_;
};

}  // namespace engine
