/*
 * Defines the rotation type used by the matrix code and by anything that turns vectors.
 * Composition and inversion are plain component arithmetic, while the operations needing
 * trigonometry or square roots are implemented separately. The raw constructor accepts any four
 * numbers, so callers supplying their own must keep them at unit length or normalize them.
 */
#pragma once
#include "engine/math/Vector.h"

namespace engine {

// Unit quaternion. q1 * q2 rotates by q2 first. Euler angles are in degrees and are applied
// Z first, then X, then Y (left-handed, Y up, +Z forward).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
  // Compares components exactly, so q and -q differ here although they rotate alike; Angle treats
  // them as equal.
  constexpr bool operator==(const Quaternion&) const = default;

  // Order matters, and rounding slowly changes the length over long chains of products, which
  // normalized() corrects.
  constexpr Quaternion operator*(const Quaternion& b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y,
            w * b.y + y * b.w + z * b.x - x * b.z,
            w * b.z + z * b.w + x * b.y - y * b.x,
            w * b.w - x * b.x - y * b.y - z * b.z};
  }
  Vector3 operator*(const Vector3& v) const;

  static Quaternion AngleAxis(float degrees, Vector3 axis);
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  Vector3 eulerAngles() const;
  // Negating the vector part inverts a unit quaternion only; no division by the squared length is
  // made.
  static Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
  static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // Writes both results through its reference parameters, with the angle in degrees.
  void ToAngleAxis(float& degrees, Vector3& axis) const;
};

}  // namespace engine
