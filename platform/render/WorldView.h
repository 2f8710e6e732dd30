#pragma once
// The camera projection the world drawer uses, and where flat things land on screen. Internal to
// the render module's drawing (WorldDraw, the draw paths, the floor).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteFrameCache.h"
#include "platform/render/Texture.h"

namespace platform::draw {

// The camera's projection, set up once per camera per frame.
struct View {
  Vector3 position;
  Quaternion rotation;
  Quaternion inverse;
  float scaleX = 1, scaleY = 1;  // pixels per unit of x/z and y/z
  float halfW = 0, halfH = 0;
  float nearZ = 0.3f;

  static View of(const Camera& c, float width, float height) {
    View v;
    v.position = c.transform().position();
    v.rotation = c.transform().rotation();
    v.inverse = v.rotation.inverse();
    const float tanHalf = std::tan(c.fieldOfView * kDeg2Rad * 0.5f);
    const float aspect = height > 0.0f ? width / height : 1.0f;
    v.scaleX = width * 0.5f / (tanHalf * aspect);
    v.scaleY = height * 0.5f / tanHalf;
    v.halfW = width * 0.5f;
    v.halfH = height * 0.5f;
    v.nearZ = std::max(c.nearClipPlane, 1e-4f);
    return v;
  }
  [[nodiscard]] Vector3 toView(Vector3 world) const { return inverse * (world - position); }
  [[nodiscard]] Vector3 rotate(Vector3 dir) const { return inverse * dir; }
  [[nodiscard]] Vector2 toScreen(Vector3 v) const { return {halfW + v.x / v.z * scaleX, halfH - v.y / v.z * scaleY}; }
};

// A flat thing lying in the x-z plane as seen on screen.
struct Placement {
  Vector2 center;
  float across = 0;   // pixels
  float along = 0;    // pixels
  float heading = 0;  // radians, clockwise from screen up
  float depth = 0;
};

// Heading axes of a transform flattened into the x-z plane.
inline void flatAxes(const Transform& t, Vector3& forward, Vector3& right) {
  const Quaternion q = t.rotation();
  Vector3 f = q * Vector3::forward();
  f.y = 0.0f;
  if (f.sqrMagnitude() < 1e-8f) {
    // Pointing straight up or down (a sprite laid flat by a 90 degree pitch): heading from its right axis.
    Vector3 r = q * Vector3::right();
    r.y = 0.0f;
    if (r.sqrMagnitude() < 1e-8f) r = Vector3::right();
    r = r.normalized();
    f = {-r.z, 0.0f, r.x};
  }
  forward = f.normalized();
  right = {forward.z, 0.0f, -forward.x};
}

inline bool place(const View& v, Vector3 centre, Vector3 halfAcross, Vector3 halfAlong, Placement& out) {
  const Vector3 c = v.toView(centre);
  if (c.z < v.nearZ) return false;
  const Vector3 a = v.rotate(halfAcross), b = v.rotate(halfAlong);
  auto screen = [&](Vector3 p) {
    p.z = std::max(p.z, v.nearZ * 0.5f);
    return v.toScreen(p);
  };
  const Vector2 ax = (screen(c + a) - screen(c - a)) * 0.5f;
  const Vector2 bx = (screen(c + b) - screen(c - b)) * 0.5f;
  out.center = v.toScreen(c);
  out.across = 2.0f * ax.magnitude();
  out.along = 2.0f * bx.magnitude();
  out.heading = (bx.x == 0.0f && bx.y == 0.0f) ? 0.0f : std::atan2(bx.x, -bx.y);
  out.depth = c.z;
  return true;
}

// Heading steps per turn for a thing `sizePx` across: enough that its rim moves about a pixel
// or two per step, so small things need fewer pre-painted frames.
inline int headingStepsFor(int sizePx) {
  const int n = SpriteFrameCache::kHeadingSteps;
  return sizePx <= 10 ? n / 4 : sizePx <= 20 ? n / 2 : n;
}

// For a ball: a gradient has no edge to step, so it takes half as many (half a step off moves
// its colours by a twentieth of their difference at the rim). A large snake's body then stays
// within the frame cache while it coils.
inline int headingStepsFor(int sizePx, MaterialPattern pattern) {
  const int n = headingStepsFor(sizePx);
  return pattern == MaterialPattern::Gradient ? n / 2 : n;
}

inline int headingStepOf(float heading, int steps) {
  const int s = static_cast<int>(std::lround(heading / (2.0f * kPi) * static_cast<float>(steps)));
  return ((s % steps) + steps) % steps;
}

inline float headingOfStep(int step, int steps) {
  return static_cast<float>(step) * 2.0f * kPi / static_cast<float>(steps);
}

inline std::uint32_t rgb24(Color c) {
  return (static_cast<std::uint32_t>(c.r8()) << 16) | (static_cast<std::uint32_t>(c.g8()) << 8) | c.b8();
}

inline Color fromRgb24(std::uint32_t v) {
  return Color::rgb8(static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v));
}

inline std::uint64_t packRect(RectI r) {
  auto f = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
  return (f(r.x) << 48) | (f(r.y) << 32) | (f(r.w) << 16) | f(r.h);
}

// A w x h rectangle at (x, y) snapped to whole pixels.
inline RectF pixelRect(float x, float y, int w, int h) {
  return {std::floor(x + 0.5f), std::floor(y + 0.5f), static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace platform::draw
