#include "snake/ExtensionsKorvane.h"

#include <charconv>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

const std::array<std::string, 51>& ExtensionsKorvane::cache() {
  // A function-local static is initialised once, on the first call, even when threads race for it.
  static const std::array<std::string, 51> table = [] {
    std::array<std::string, 51> t;
    for (int i = 0; i <= 50; ++i) t[static_cast<std::size_t>(i)] = std::to_string(i);
    return t;
  }();
  return table;
}

// Recurses through the children, so every descendant gets the same layer, whatever it had before.
void ExtensionsKorvane::SetLayer(GameObject& parent, int layer, bool includeChildren) {
  parent.setLayer(layer);
  if (!includeChildren) return;
  for (Transform* c : parent.transform().children()) SetLayer(c->gameObject(), layer, true);
}

// Offsets of 3 in x and 4 in z give 25, to be compared with a limit of 5 * 5.
float ExtensionsKorvane::DistanceKvnSuperFast(Vector3 tempPosition, Vector3 targetPosition) noexcept {
  const float dx = tempPosition.x - targetPosition.x;
  const float dz = tempPosition.z - targetPosition.z;
  return dx * dx + dz * dz;
}

float ExtensionsKorvane::DistanceKvnFast(Vector3 tempPosition, Vector3 targetPosition) noexcept {
  return (tempPosition - targetPosition).sqrMagnitude();
}

std::string ExtensionsKorvane::ToStringKvnFast(int value) {
  if (value >= 0 && value <= 49) return cache()[static_cast<std::size_t>(value)];
  return std::to_string(value);
}

namespace {
void appendFloat(std::string& out, float v) {
  char buf[32];
  // The shortest text of a float fits well within 32 characters, so the conversion cannot run out
  // of room.
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}
}  // namespace

std::string ExtensionsKorvane::logMyPos(Vector3 mypos) {
  std::string s = "x=";
  appendFloat(s, mypos.x);
  s += " y=";
  appendFloat(s, mypos.y);
  s += " z=";
  appendFloat(s, mypos.z);
  return s;
}

std::string ExtensionsKorvane::getMyPosString(const Transform& target) { return logMyPos(target.position()); }

void ExtensionsKorvane::logMyPos(const Transform& target, const GameObject* context) {
  platform::logInfo("%s (%s)", getMyPosString(target).c_str(), context ? context->name().c_str() : "-");
}

void ExtensionsKorvane::logMyPos(const GameObject& target, const GameObject* context) {
  logMyPos(target.transform(), context);
}
