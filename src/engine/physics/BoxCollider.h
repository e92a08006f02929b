/*
 * Box shape kept in local space; changes go through the setters because they also notify the base
 * class.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vector3 size() const { return size_; }
  void SetSize(Vector3 size);
  // In the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 center);

  ColliderGeometry worldGeometry() const override;

 private:
  Vector3 size_ = Vector3::one();
  Vector3 center_;
};

}  // namespace engine
