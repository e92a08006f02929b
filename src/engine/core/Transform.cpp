/*
 * Keeps a tree of local poses and derives world poses from it on demand. Each local setter stores
 * its value and ends in Changed(), which stamps the change, marks the cached matrices below it
 * dirty and then tells the observer. World setters convert into the parent's space and reuse the
 * local ones. Readers of the matrix rebuild it lazily through the parents, while rotation and
 * scale are combined along the parent chain on each call.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

Transform::~Transform() {
  // The observer hears first, while the parent and child links are still in place.
  if (observer_) observer_->TransformDestroyed(*this);
  if (parent_) std::erase(parent_->children_, this);
  for (Transform* c : children_) c->parent_ = nullptr;
}

namespace {
// Change stamps only ever grow, so the newest stamp on the path to the root tells whether a
// world pose changed since it was last looked at.
std::uint64_t g_changeStamp = 0;
}  // namespace

void Transform::Invalidate() {
  // If this transform is already dirty, every descendant is too (computing one cleans the path
  // to the root), so the walk can stop there.
  if (dirty_) return;
  dirty_ = true;
  for (Transform* c : children_) c->Invalidate();
}

void Transform::Changed() {
  localVersion_ = ++g_changeStamp;
  dirty_ = false;  // force the walk so children see the change
  Invalidate();
  // Comes last, so an observer that reads the world pose here gets the new one.
  if (observer_) observer_->TransformChanged(*this);
}

// Stamps come from one shared counter, so with 5 here and 9 on the parent this returns 9, and a
// later move of either yields a value above 9.
std::uint64_t Transform::worldVersion() const {
  std::uint64_t v = 0;
  for (const Transform* t = this; t; t = t->parent_) v = std::max(v, t->localVersion_);
  return v;
}

const Matrix4x4& Transform::LocalToWorld() const {
  if (dirty_) {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    // The recursion cleans each ancestor first, which upholds the rule Invalidate() relies on: a
    // clean transform has no dirty ancestor.
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    dirty_ = false;
  }
  return world_;
}

void Transform::SetLocalPosition(Vector3 p) {
  localPosition_ = p;
  Changed();
}
void Transform::SetLocalRotation(Quaternion q) {
  localRotation_ = q.normalized();
  Changed();
}
void Transform::SetLocalScale(Vector3 s) {
  localScale_ = s;
  Changed();
}
void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
  localPosition_ = p;
  localRotation_ = q.normalized();
  Changed();
}

Quaternion Transform::rotation() const {
  Quaternion q = localRotation_;
  for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
  return q;
}

Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
  return s;
}

void Transform::SetPosition(Vector3 p) {
  // The parent's full inverse applies, scale included: under an unrotated parent at x = 10 with
  // scale 2, world x = 14 becomes local x = 2.
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
  SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
  if (parent_)
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), Quaternion::Inverse(parent_->rotation()) * q);
  else
    SetLocalPositionAndRotation(p, q);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 up) {
  Vector3 d = worldPoint - position();
  // A target at the transform's own position gives no direction, so the rotation stays.
  if (d.sqrMagnitude() > 0.0f) SetRotation(Quaternion::LookRotation(d, up));
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // The world pose must be read before the links change, since these getters walk parent_.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
      Vector3 ps = parent_->lossyScale();
      // World scale 3 under a parent scale of 2 gives 3 / 2 = 1.5; an axis the parent flattens to
      // 0 gets 0 instead of a division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  Changed();
  owner_.OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

Transform* Transform::Find(const std::string& path) const {
  std::size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (Transform* c : children_) {
    if (c->owner_.name() == head) {
      if (slash == std::string::npos) return c;
      // Siblings may share a name: if the first "a" has no "b" below it, the search for "a/b" goes
      // on to the next "a".
      if (Transform* r = c->Find(path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}

// A transform counts as its own child here, and a null argument gives false.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

}  // namespace engine
