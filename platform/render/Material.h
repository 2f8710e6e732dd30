#pragma once
// Look of a mesh renderer, generated in code: a colour pair and a pattern. Shared between
// renderers through shared_ptr; changing a shared material changes every user.
#include <memory>
#include <string>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace platform {

enum class MaterialPattern { Solid, Stripes, Dots, Rings, Gradient };

struct Material {
  std::string name;
  Color color = Color::white();           // main colour
  Color secondaryColor = Color::white();  // pattern colour
  MaterialPattern pattern = MaterialPattern::Solid;
  float glow = 0.0f;                 // 0..1 additive rim added when drawn
  std::shared_ptr<Texture> texture;  // optional; replaces the generated ball look

  [[nodiscard]] static std::shared_ptr<Material> make(std::string name, Color color, Color secondary = Color::white(),
                                                      MaterialPattern pattern = MaterialPattern::Solid) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    m->secondaryColor = secondary;
    m->pattern = pattern;
    return m;
  }
};

}  // namespace platform
