/*
 * Defines the matrix that carries positions and directions between spaces, stored as sixteen
 * contiguous floats. A fresh matrix is the identity, which the builders rely on. Single-purpose
 * transforms go through TRS with neutral values for the rest, so one function fixes the
 * conventions.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// Column-major 4x4 matrix (m[col][row]), acting on column vectors.
struct Matrix4x4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t) { return TRS(t, Quaternion::identity(), Vector3::one()); }
  static Matrix4x4 Rotate(Quaternion r) { return TRS(Vector3::zero(), r, Vector3::one()); }
  static Matrix4x4 Scale(Vector3 s) { return TRS(Vector3::zero(), Quaternion::identity(), s); }
  // Left-handed view and projection into OpenGL clip space (depth -1..1).
  static Matrix4x4 LookAtLH(Vector3 eye, Vector3 target, Vector3 up);
  static Matrix4x4 PerspectiveLH(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 OrthoLH(float left, float right, float bottom, float top, float zNear, float zFar);

  // Takes the row first, the reverse of the storage order, so (0, 3) is m[3][0], the X
  // translation.
  float& operator()(int row, int col) { return m[col][row]; }
  float operator()(int row, int col) const { return m[col][row]; }
  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(const Vector4& v) const;
  Vector3 MultiplyPoint(Vector3 p) const;           // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;        // affine
  Vector3 MultiplyVector(Vector3 v) const;
  Matrix4x4 inverse() const;
  Matrix4x4 transpose() const;
  // The fourth column is where the origin lands, provided the bottom row is 0, 0, 0, 1.
  Vector3 GetPosition() const { return {m[3][0], m[3][1], m[3][2]}; }
  Vector3 GetColumn3(int c) const { return {m[c][0], m[c][1], m[c][2]}; }
  Vector3 lossyScale() const;
  Quaternion rotation() const;
  // Points into this matrix, column after column, and is valid only while the matrix lives.
  const float* data() const { return &m[0][0]; }
};

}  // namespace engine
