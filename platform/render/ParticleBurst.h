#pragma once
// Short bursts of glowing sparks (eating, dying, boosting): emit() starts particles at the
// object's position flying outward in the x-z plane; they slow down, fade and are drawn
// additively. A fixed number of slots is allocated when the component is made; a full burst
// drops the extra particles. Low graphics quality emits fewer.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace platform {

class ParticleBurst : public Renderer {
 public:
  struct Particle {
    Vector3 position;  // world
    Vector3 velocity;  // world units per second
    Color color;
    float age = 0.0f;
    float lifetime = 1.0f;
  };

  explicit ParticleBurst(int capacity = 96);

  // Defaults for emit(count), the form the pool's PlayEffect uses.
  Color color = Color::hex(0xFFE27A);
  float speed = 4.0f;          // world units per second at the start
  float lifetime = 0.6f;       // seconds
  float particleSize = 0.35f;  // world diameter
  float drag = 3.0f;           // per second: velocity shrinks by e^(-drag t)

  // Starts `count` particles (fewer at low quality, at most the free slots). Draws one number
  // from the shared random source per call, whatever the count.
  void emit(int count, Color particleColor, float startSpeed, float particleLifetime);
  void emit(int count) { emit(count, color, speed, lifetime); }
  void clear() noexcept { live_ = 0; }

  [[nodiscard]] int capacity() const noexcept { return static_cast<int>(slots_.size()); }
  [[nodiscard]] int liveCount() const noexcept { return live_; }
  [[nodiscard]] std::span<const Particle> particles() const noexcept {
    return {slots_.data(), static_cast<std::size_t>(live_)};
  }

  void update() override;

 private:
  void fitBounds(float reach);
  std::vector<Particle> slots_;
  int live_ = 0;
  std::uint32_t rng_ = 1;
};

}  // namespace platform
