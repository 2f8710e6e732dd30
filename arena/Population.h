#pragma once
// The population of snakes of a game scene. Snakes read its hunter share and count themselves
// in snakesIndex when they first become active; food reads the arena's half-extents. Spawning
// and respawn come with the population's own behaviour.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Population : public platform::Component {
 public:
  float RangeX = 0.0f;          // half-width of the arena along x; scene configuration
  float RangeZ = 0.0f;          // half-depth along z; set at creation from the mode
  int snakesIndex = 0;          // snakes (player included) that became active this match
  int attackingPercentage = 0;  // share of hunters this match, percent

  static constexpr float kRangeZ = 295.0f;
  static constexpr float kBattleRangeZ = 468.0f;

  // The population of the loaded game scene, set at its creation.
  static inline platform::Ref<Population> instance;
  static void resetStatics();

  void awake() override;
};
