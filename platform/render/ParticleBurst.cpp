#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

// xorshift32: the spread of one burst, seeded once per emit from the shared source so the
// number of particles (which quality changes) never shifts the game's random sequence.
float next01(std::uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return static_cast<float>(s >> 8) / 16777216.0f;
}

}  // namespace

ParticleBurst::ParticleBurst(int capacity) : Renderer(RendererKind::Particles) {
  slots_.resize(static_cast<std::size_t>(std::max(1, capacity)));
  setBoundsRadius(0.0f);
}

void ParticleBurst::emit(int count, Color particleColor, float startSpeed, float particleLifetime) {
  std::uint32_t seed = Random::nextU32();
  rng_ = seed != 0 ? seed : 0x9E3779B9u;
  if (count <= 0 || particleLifetime <= 0.0f) return;
  if (auto* m = gameObject().engine().findModule<RenderModule>()) {
    const int q = m->drawQualityLevel();
    if (q == 0) count = (count + 1) / 2;
    else if (q == 1) count = (count * 3 + 3) / 4;
  }
  const Vector3 origin = transform().position();
  const int n = std::min(count, capacity() - live_);
  for (int i = 0; i < n; ++i) {
    Particle& p = slots_[static_cast<std::size_t>(live_++)];
    const float angle = next01(rng_) * 2.0f * kPi;
    const float s = startSpeed * (0.45f + 0.55f * next01(rng_));
    p.position = origin;
    p.velocity = {std::cos(angle) * s, 0.0f, std::sin(angle) * s};
    p.color = particleColor;
    p.age = 0.0f;
    p.lifetime = particleLifetime * (0.7f + 0.3f * next01(rng_));
  }
  // With drag k the farthest a particle goes is speed / k (speed * lifetime without drag).
  const float reach = drag > 0.0f ? std::min(startSpeed / drag, startSpeed * particleLifetime)
                                  : startSpeed * particleLifetime;
  fitBounds(reach);
}

void ParticleBurst::fitBounds(float reach) {
  // A sphere about the object holding every live particle (plus how far they may still go), so
  // the burst stays visible when its object moves away from where it was emitted.
  const Vector3 centre = transform().position();
  float far = 0.0f;
  for (int i = 0; i < live_; ++i)
    far = std::max(far, (slots_[static_cast<std::size_t>(i)].position - centre).sqrMagnitude());
  const Vector3 s = transform().lossyScale();
  const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 1e-4f});
  setBoundsRadius(live_ > 0 ? (std::sqrt(far) + reach + particleSize) / scale : 0.0f);
}

void ParticleBurst::update() {
  if (live_ == 0) {
    setBoundsRadius(0.0f);
    return;
  }
  const float dt = Time::deltaTime();
  const float damp = std::exp(-drag * dt);
  float fastest = 0.0f;
  for (int i = 0; i < live_;) {
    Particle& p = slots_[static_cast<std::size_t>(i)];
    p.age += dt;
    if (p.age >= p.lifetime) {
      p = slots_[static_cast<std::size_t>(--live_)];
      continue;
    }
    p.position += p.velocity * dt;
    p.velocity *= damp;
    fastest = std::max(fastest, p.velocity.sqrMagnitude());
    ++i;
  }
  fitBounds(drag > 0.0f ? std::sqrt(fastest) / drag : std::sqrt(fastest) * lifetime);
}

}  // namespace platform
