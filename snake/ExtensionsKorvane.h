#pragma once
// Small static helpers shared by the snake code: layer assignment over a subtree, squared
// distances (callers compare against squared limits, no square roots), cached number texts and
// position texts for the developer log.
#include <array>
#include <string>

#include "platform/math/Vector3.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class ExtensionsKorvane {
 public:
  ExtensionsKorvane() = delete;

  // "0" .. "50" at the index of their value; filled on first use.
  static const std::array<std::string, 51>& cache();

  // Sets parent's layer and, with includeChildren, the layer of its whole subtree (inactive
  // objects included).
  static void SetLayer(platform::GameObject& parent, int layer, bool includeChildren);
  // (dx)^2 + (dz)^2; y ignored.
  [[nodiscard]] static float DistanceKvnSuperFast(platform::Vector3 tempPosition,
                                                  platform::Vector3 targetPosition) noexcept;
  // Squared distance over all three axes.
  [[nodiscard]] static float DistanceKvnFast(platform::Vector3 tempPosition, platform::Vector3 targetPosition) noexcept;
  // 0..49 come from the cache table (a copy of a text that fits the string itself: no
  // formatting, no heap); anything else is formatted.
  [[nodiscard]] static std::string ToStringKvnFast(int value);
  // "x=<x> y=<y> z=<z>" of the world position, shortest round-trip float texts.
  [[nodiscard]] static std::string getMyPosString(const platform::Transform& target);
  // Writes getMyPosString(target) to the developer log, naming the context object.
  static void logMyPos(const platform::Transform& target, const platform::GameObject* context);
  static void logMyPos(const platform::GameObject& target, const platform::GameObject* context);
  // The same text for a given position; writes nothing.
  [[nodiscard]] static std::string logMyPos(platform::Vector3 mypos);
};
