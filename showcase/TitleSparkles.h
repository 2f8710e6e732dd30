#pragma once
// Sparkles rising around a title: each child image drifts up from a random point of the
// object's rectangle, twinkles and fades, then starts again elsewhere. The children are made by
// the scene; nothing is allocated per frame. Its own small random source keeps the game's
// shared one untouched.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class Image;
}

class TitleSparkles : public platform::Component {
 public:
  float rise = 60.0f;     // reference units per second
  float lifetime = 1.6f;  // seconds
  float size = 22.0f;     // largest diameter, reference units
  platform::Color tint = platform::Color::white();

  void start() override;
  void update() override;

 private:
  struct Spark {
    platform::Ref<platform::Image> image;
    platform::Vector2 at;
    float age = 0.0f;
    float life = 1.0f;
  };
  void respawn(Spark& s, float age);
  [[nodiscard]] float random01() noexcept;
  std::vector<Spark> sparks_;
  std::uint32_t rng_ = 0x9E3779B9u;
};
