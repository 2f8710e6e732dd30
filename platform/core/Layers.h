#pragma once
// Layer names 0..31. Each engine has its own table, starting with the built-in names; the
// static calls act on the current engine's (without one, names read as empty and setName is
// ignored).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace platform {

class Layers {
 public:
  static void setName(int layer, std::string name);
  [[nodiscard]] static const std::string& name(int layer);
  // -1 when no layer has that name.
  [[nodiscard]] static int fromName(const std::string& name);
  [[nodiscard]] static std::uint32_t mask(std::initializer_list<const char*> names);

  // One engine's names.
  struct Table {
    Table();
    std::array<std::string, 32> names;
  };
};

}  // namespace platform
