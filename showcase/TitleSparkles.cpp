/*
 * Collects the image children once at start and then drives them as a fixed set of particles. Each
 * frame ages every live spark, respawns it at a random point once its life is over, and derives
 * colour, size and height from its age alone. An image destroyed meanwhile is skipped.
 */
#include "showcase/TitleSparkles.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

// Xorshift step: a non-zero state never becomes zero. The top 24 bits times 2^-24 fit a float
// exactly, so the result stays below 1.
float TitleSparkles::random01() noexcept {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void TitleSparkles::start() {
  sparks_.clear();
  for (platform::Transform* child : transform().children())
    if (auto* image = child->gameObject().getComponent<platform::Image>()) sparks_.push_back({image, {}, 0.0f, 1.0f});
  // Staggered, so they do not all start together.
  for (Spark& s : sparks_) respawn(s, random01() * lifetime);
}

void TitleSparkles::respawn(Spark& s, float age) {
  const auto* rt = gameObject().getComponent<platform::RectTransform>();
  const platform::RectF r = rt ? rt->rect() : platform::RectF{};
  s.at = {r.x + random01() * r.w, r.y + random01() * r.h};
  s.life = lifetime * (0.6f + 0.4f * random01());
  // A staggered age can exceed the shortened life, as 1.5 against 0.96; that spark starts at 0.
  s.age = age < s.life ? age : 0.0f;
}

void TitleSparkles::update() {
  const float dt = platform::Time::deltaTime();
  for (Spark& s : sparks_) {
    platform::Image* image = s.image.get();
    if (!image) continue;
    s.age += dt;
    if (s.age >= s.life) respawn(s, 0.0f);
    const float t = s.age / s.life;
    // In quickly, out slowly, with a twinkle.
    const float fade = platform::clamp01(t * 5.0f) * (1.0f - t);
    // Swings between 0.5 and 1.
    const float twinkle = 0.75f + 0.25f * std::sin(s.age * 18.0f);
    platform::Color c = tint;
    c.a *= fade * twinkle;
    image->setColor(c);
    const float d = size * (0.5f + 0.5f * fade);
    if (auto* rt = image->gameObject().getComponent<platform::RectTransform>()) {
      rt->setAnchoredPosition({s.at.x, s.at.y + rise * s.age});
      rt->sizeDelta = {d, d};
    }
  }
}
