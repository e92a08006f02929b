#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Matrix4x4.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// Told when a transform it watches changes its own local pose, scale or parent (a move of an
// ancestor is not told) and when that transform goes away.
class TransformObserver {
 public:
  virtual void TransformChanged(Transform& t) = 0;
  virtual void TransformDestroyed(Transform& t) = 0;

 protected:
  ~TransformObserver() = default;
};

// Position, rotation and scale relative to a parent, with world matrices cached and
// invalidated down the tree on change.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform();

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalPosition(Vector3 p);
  void SetLocalRotation(Quaternion q);
  void SetLocalScale(Vector3 s);
  void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
  void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 position() const { return LocalToWorld().GetPosition(); }
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const;
  void SetPosition(Vector3 p);
  void SetRotation(Quaternion q);
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  Vector3 right() const { return rotation() * Vector3::right(); }

  const Matrix4x4& localToWorldMatrix() const { return LocalToWorld(); }
  Matrix4x4 worldToLocalMatrix() const { return LocalToWorld().inverse(); }
  Vector3 TransformPoint(Vector3 p) const { return LocalToWorld().MultiplyPoint3x4(p); }
  Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 TransformVector(Vector3 v) const { return LocalToWorld().MultiplyVector(v); }
  Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
  Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
  Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }
  void Translate(Vector3 d) { SetPosition(position() + d); }
  void Rotate(Vector3 eulerDeg) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDeg)); }
  void LookAt(Vector3 worldPoint, Vector3 up = Vector3::up());

  Transform* parent() const { return parent_; }
  Transform* root();
  // With worldPositionStays the world pose is kept; otherwise the local pose is.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<std::size_t>(i)); }
  int GetSiblingIndex() const;
  // Searches the direct children by name; "a/b" descends a path.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform* other) const;

  // Bumped on every change of this transform's world pose, also through its parents.
  std::uint64_t worldVersion() const;
  // Bumped on every change of this transform's own local pose, scale or parent.
  std::uint64_t localVersion() const { return localVersion_; }

  // One observer per transform (the scene's physics, which keeps colliders in step with it).
  TransformObserver* observer() const { return observer_; }
  void SetObserver(TransformObserver* observer) { observer_ = observer; }

 private:
  friend class Scene;
  const Matrix4x4& LocalToWorld() const;
  void Invalidate();
  // Stamps a change of the local pose, scale or parent and passes it on.
  void Changed();

  GameObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Matrix4x4 world_;
  mutable bool dirty_ = true;
  std::uint64_t localVersion_ = 0;
  TransformObserver* observer_ = nullptr;
};

}  // namespace engine
