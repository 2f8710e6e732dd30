#pragma once
// A template builds a fresh object tree and wires its internal references. Scene builders
// define templates; instantiate() copies them into the running scene.
#include <functional>
#include <string>

namespace platform {

class Engine;
class GameObject;

struct Template {
  std::string name;
  std::function<GameObject&(Engine&)> build;
  [[nodiscard]] explicit operator bool() const noexcept { return static_cast<bool>(build); }
};

}  // namespace platform
