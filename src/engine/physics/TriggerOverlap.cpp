// Overlap tests for the trigger world. Trigger events only ask whether two shapes overlap, so
// box-box and sphere-box pairs (voxel parts against each other, against weapons and sensors)
// get an exact separating-axis or closest-point test instead of Bullet's contact generation:
// one contact point whose distance is minus the penetration, rebuilt every step, and none when
// the shapes do not overlap. Shapes that only touch do not overlap.
#include <cmath>
#include <new>

#include "engine/physics/PhysicsWorldState.h"

namespace engine::physics_detail {

namespace {

constexpr btScalar kParallelAxis = btScalar(1e-6);  // squared length below which a cross axis is skipped

struct Box {
  btVector3 center;
  btMatrix3x3 axes;  // columns are the box's axes in the world
  btVector3 half;
};

Box WorldBox(const btCollisionObjectWrapper* w) {
  const auto* shape = static_cast<const btBoxShape*>(w->getCollisionShape());
  const btTransform& t = w->getWorldTransform();
  return {t.getOrigin(), t.getBasis(), shape->getHalfExtentsWithMargin()};
}

btScalar Radius(const Box& b, const btVector3& axis) {
  return b.half.x() * btFabs(b.axes.getColumn(0).dot(axis)) + b.half.y() * btFabs(b.axes.getColumn(1).dot(axis)) +
         b.half.z() * btFabs(b.axes.getColumn(2).dot(axis));
}

// Separating-axis test on the 15 axes of two boxes. On overlap, `normal` (unit, from b towards
// a) and `depth` describe the axis of least penetration.
bool BoxesOverlap(const Box& a, const Box& b, btVector3& normal, btScalar& depth) {
  const btVector3 d = a.center - b.center;
  depth = BT_LARGE_FLOAT;
  auto test = [&](btVector3 axis) {
    const btScalar len2 = axis.length2();
    if (len2 < kParallelAxis) return true;  // parallel edges: covered by the face axes
    axis /= btSqrt(len2);
    const btScalar overlap = Radius(a, axis) + Radius(b, axis) - btFabs(d.dot(axis));
    if (overlap <= 0) return false;
    if (overlap < depth) {
      depth = overlap;
      normal = d.dot(axis) < 0 ? -axis : axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i)
    if (!test(a.axes.getColumn(i)) || !test(b.axes.getColumn(i))) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(a.axes.getColumn(i).cross(b.axes.getColumn(j)))) return false;
  return true;
}

// Sphere against box: the box's closest point to the sphere's centre. On overlap, `normal`
// points from the box towards the sphere and `onBox` is the closest point.
bool SphereBoxOverlap(const btVector3& centre, btScalar radius, const Box& box, btVector3& normal, btVector3& onBox,
                      btScalar& depth) {
  const btVector3 local = box.axes.transpose() * (centre - box.center);
  btVector3 clamped(btClamped(local.x(), -box.half.x(), box.half.x()), btClamped(local.y(), -box.half.y(), box.half.y()),
                    btClamped(local.z(), -box.half.z(), box.half.z()));
  const btVector3 gap = local - clamped;
  const btScalar dist2 = gap.length2();
  if (dist2 >= radius * radius) return false;
  if (dist2 > 0) {
    const btScalar dist = btSqrt(dist2);
    normal = box.axes * (gap / dist);
    depth = radius - dist;
  } else {
    // The centre is inside: push out through the nearest face.
    int axis = 0;
    btScalar nearest = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
      const btScalar toFace = box.half[i] - btFabs(local[i]);
      if (toFace < nearest) nearest = toFace, axis = i;
    }
    btVector3 n(0, 0, 0);
    n[axis] = local[axis] < 0 ? btScalar(-1) : btScalar(1);
    clamped[axis] = n[axis] * box.half[axis];
    normal = box.axes * n;
    depth = radius + nearest;
  }
  onBox = box.center + box.axes * clamped;
  return true;
}

class OverlapAlgorithm : public btCollisionAlgorithm {
 public:
  explicit OverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
  ~OverlapAlgorithm() override {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
  }

  void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                        btManifoldResult* out) override {
    if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
    manifold_->clearManifold();
    out->setPersistentManifold(manifold_);
    btVector3 normalOnB, pointOnB;
    btScalar depth = 0;
    const bool aBox = a->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const bool bBox = b->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    if (aBox && bBox) {
      const Box boxA = WorldBox(a), boxB = WorldBox(b);
      if (!BoxesOverlap(boxA, boxB, normalOnB, depth)) return;
      // A point of B's box on the contact side; triggers only read the distance.
      pointOnB = boxB.center + normalOnB * Radius(boxB, normalOnB);
    } else {
      const btCollisionObjectWrapper* sphere = aBox ? b : a;
      const Box box = WorldBox(aBox ? a : b);
      const btScalar radius = static_cast<const btSphereShape*>(sphere->getCollisionShape())->getRadius();
      const btVector3 centre = sphere->getWorldTransform().getOrigin();
      btVector3 towardsSphere, onBox;
      if (!SphereBoxOverlap(centre, radius, box, towardsSphere, onBox, depth)) return;
      // The normal points from B towards A.
      normalOnB = bBox ? towardsSphere : -towardsSphere;
      pointOnB = bBox ? onBox : centre - towardsSphere * radius;
    }
    out->addContactPoint(normalOnB, pointOnB, -depth);
  }

  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;
  }

  void getAllContactManifolds(btManifoldArray& manifolds) override {
    if (manifold_) manifolds.push_back(manifold_);
  }

  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper*,
                                                   const btCollisionObjectWrapper*) override {
      void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(OverlapAlgorithm));
      return new (memory) OverlapAlgorithm(ci);
    }
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

void Backend::UseOverlapTests(btCollisionDispatcher& dispatcher) {
  static OverlapAlgorithm::CreateFunc create;
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &create);
}

}  // namespace engine::physics_detail
