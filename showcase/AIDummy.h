#pragma once
// What a showcase snake wanders toward. On the skin page it re-aims every 0.5 s at a random
// point within 50 units of the origin; everywhere it turns toward food it senses and away from
// other snakes it touches. Sits on the head's sense volume.
#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "platform/time/Routine.h"

namespace platform {
class Collider;
}

class AIDummy : public platform::Component {
 public:
  static constexpr float kWanderEvery = 0.5f;    // seconds between re-aims on the skin page
  static constexpr float kWanderRadius = 50.0f;  // around the origin

  platform::Vector3 direction{};
  bool sprint = false;  // set on touching another snake; the showcase does not read it

  // The skin page's wandering, forever.
  platform::Routine wander();

  void start() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerStay(platform::Collider& other) override;

 private:
  [[nodiscard]] platform::Vector3 position() const;
  float y0_ = 0.0f;
};
