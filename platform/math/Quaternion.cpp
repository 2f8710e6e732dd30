/*
 * Builds, blends, compares and takes apart rotations held as unit quaternions. Since q and -q are
 * the same rotation, comparisons use the size of the dot product and blends flip one input when it
 * is negative. Input without a usable direction or length falls back to the identity instead of
 * dividing by zero. Sines and their inverses come from the portable functions, so results don't
 * depend on the C library's versions.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

#include "platform/math/PortableMath.h"

namespace platform {

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) noexcept {
  float hx = xDeg * kDeg2Rad * 0.5f, hy = yDeg * kDeg2Rad * 0.5f, hz = zDeg * kDeg2Rad * 0.5f;
  Quaternion qx{portable::sin(hx), 0, 0, portable::cos(hx)};
  Quaternion qy{0, portable::sin(hy), 0, portable::cos(hy)};
  Quaternion qz{0, 0, portable::sin(hz), portable::cos(hz)};
  // eulerAngles() reads its matrix terms for this same y, x, z order; changing one means changing
  // the other.
  return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float deg, Vector3 axis) noexcept {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  float h = deg * kDeg2Rad * 0.5f;
  float s = portable::sin(h);
  return {n.x * s, n.y * s, n.z * s, portable::cos(h)};
}

namespace {
// Rotation matrix given by its columns -> quaternion.
Quaternion fromBasis(Vector3 X, Vector3 Y, Vector3 Z) {
  float m00 = X.x, m01 = Y.x, m02 = Z.x;
  float m10 = X.y, m11 = Y.y, m12 = Z.y;
  float m20 = X.z, m21 = Y.z, m22 = Z.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times the component it takes from the square root, and the choice
  // keeps that divisor well away from zero. The identity has trace 3, so s = 4 and w = 1; a half
  // turn about x has trace -1 and takes the next branch, with s = 4 and x = 1.
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}
}  // namespace

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) noexcept {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = Vector3::dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  // For opposite vectors the cross product vanishes, so any perpendicular axis serves for the half
  // turn. Crossing with right fails when a lies along it, hence the second try with up.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::cross(a, b);
  // Normalizing (a x b, 1 + d) halves the angle without trigonometry: at 90 degrees the cross
  // product has length 1 and w is 1, giving 0.7071 for both, the sine and cosine of 45.
  return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) noexcept {
  Vector3 Z = forward.normalized();
  if (Z == Vector3::zero()) return identity();
  Vector3 X = Vector3::cross(up, Z);
  // With up zero or parallel to forward there is no sideways axis, so the shortest turn is used
  // and up is ignored.
  if (X.sqrMagnitude() < 1e-10f) return fromToRotation(Vector3::forward(), Z);
  X = X.normalized();
  Vector3 Y = Vector3::cross(Z, X);
  return fromBasis(X, Y, Z);
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) noexcept {
  float d = dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter way round.
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal inputs make sin(theta) tiny, and dividing by it would magnify rounding errors; a
  // normalized straight blend is close enough here.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
  }
  float theta = portable::acos(clamp(d, -1.0f, 1.0f));
  float s = portable::sin(theta);
  float wa = portable::sin((1.0f - t) * theta) / s, wb = portable::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) noexcept { return slerpUnclamped(a, b, clamp01(t)); }

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) noexcept {
  t = clamp01(t);
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) noexcept {
  float d = std::fmin(std::fabs(dot(a, b)), 1.0f);
  // The dot product is the cosine of half the angle, hence the factor 2. Differences below about
  // 0.16 degrees read as exactly 0, which rotateTowards() tests before dividing.
  return d > 1.0f - 1e-6f ? 0.0f : portable::acos(d) * 2.0f * kRad2Deg;
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDeg) noexcept {
  float a = angle(from, to);
  if (a == 0.0f) return to;
  // With 90 degrees to go and maxDeg 30, t is 1/3. Only the upper end is capped, so a negative
  // maxDeg turns away from the target.
  return slerpUnclamped(from, to, std::fmin(1.0f, maxDeg / a));
}

Quaternion Quaternion::inverse() const noexcept {
  float n = dot(*this, *this);
  if (n <= 0.0f) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const noexcept {
  float n = std::sqrt(dot(*this, *this));
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const noexcept {
  float m00 = 1 - 2 * (y * y + z * z);
  float m02 = 2 * (x * z + y * w);
  float m10 = 2 * (x * y + z * w);
  float m11 = 1 - 2 * (x * x + z * z);
  float m12 = 2 * (y * z - x * w);
  float m20 = 2 * (x * z - y * w);
  float m22 = 1 - 2 * (x * x + y * y);
  float ex, ey, ez;
  // With x at plus or minus 90 degrees, y and z turn about the same axis and can't be told apart,
  // so the whole turn goes to y and z is 0.
  if (std::fabs(m12) < 0.999999f) {
    ex = portable::asin(-m12);
    ey = portable::atan2(m02, m22);
    ez = portable::atan2(m10, m11);
  } else {
    ex = m12 < 0 ? kPi / 2 : -kPi / 2;
    ey = portable::atan2(-m20, m00);
    ez = 0.0f;
  }
  auto wrap = [](float rad) {
    // Keeps the result below 360: a value that comes out as 360 becomes 0.
    return repeat(rad * kRad2Deg, 360.0f) >= 360.0f ? 0.0f : repeat(rad * kRad2Deg, 360.0f);
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

// Equality is approximate and ignores sign, so q equals -q. It expects unit quaternions; a zero
// one does not even equal itself.
bool Quaternion::operator==(Quaternion o) const noexcept { return std::fabs(dot(*this, o)) > 1.0f - 1e-6f; }

}  // namespace platform
