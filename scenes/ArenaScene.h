#pragma once
// Arena scene data: the population with its computer-snake template, the pool and the food
// manager (scenes/FoodTemplates), the arena's edge zones for the endless matches and for battle.
// buildArena() puts all of it into a scene after checking it (and the nickname lists it is given).
//
// Objects made, top-level, in this order (build order is execution order: the population is
// set up before the food manager lays out pellets in the arena it owns):
//   "Population"        (Population; computer snakes are copied from its snakeTemplate)
//   "PoolingSystem"     (the four dropped-pellet kinds)
//   "FoodManager"       (1500 permanent pellets at its first activation)
//   "EndPathNormal"     four "EndPath" boxes just outside the pellet area of the endless depth
//   "EndPathBattleMode" the same around the battle depth
//   "SpareSegments"     stocks every snake with parked segments once it joins the match
// The match manager shows one of the two edges for its mode; until it does, the one of the
// present mode is the active one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "arena/NameLists.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "progress/MatchKind.h"
#include "scenes/FoodTemplates.h"
#include "scenes/SnakeTemplates.h"

namespace platform {
class Engine;
class GameObject;
}  // namespace platform

class FoodManager;
class PoolingSystem;
class Population;

inline constexpr int kMinOnlineNames = 393;    // entries of the list for the match presented as online
inline constexpr int kMinOfflineNames = 1758;  // entries of the list for every other match
inline constexpr float kArenaRangeX = 472.0f;  // about 1.6 times the endless half-depth of 295
inline constexpr int kBasicAttackingPercentage = 20;
inline constexpr float kSenseVolumeRadius = 10.0f;  // a computer snake feels others and food this far

// A computer snake as the population copies it: the snake template, the hunters' search mask
// set to the player's snake's layer ("snake1").
[[nodiscard]] platform::Template computerSnakeTemplate(const SnakeTemplateSettings& settings = {});

// The food scene of the arena: its pool holds 200 of each dropped kind, enough for the pellets
// that deaths in view leave lying through an hour of play, so the pool need not grow.
[[nodiscard]] FoodSceneSettings arenaFoodSettings();

struct ArenaSceneSettings {
  MatchKind kind = MatchKind::Endless;  // sets the population's field, its names and the edge shown
  FoodSceneSettings food = arenaFoodSettings();
  float rangeX = kArenaRangeX;
  // 0: the mode's half-depth, set by the population at its creation (295, battle 468). Another
  // value is written over it once the population is set up (benchmarks scale the arena); it
  // then needs buildArena outside any build bracket.
  float rangeZ = 0.0f;
  std::int32_t small = 20;
  std::int32_t medium = 10;
  std::int32_t big = 5;
  std::int32_t basicAttackingPercentage = kBasicAttackingPercentage;
  bool isStopPopulation = false;
  SnakeTemplateSettings computerSnake{.senseVolumeRadius = kSenseVolumeRadius};
  float edgeDepth = 40.0f;  // thickness of the edge zones beyond the pellet area
  bool edgeMarkers = true;  // a glowing line along the inner edge, shown with its zones
  // Segments made ahead for every snake of the match, beyond its starting size, so that growing
  // while playing reuses parked ones: about 1200 points for a computer snake, 5000 for the player.
  int computerSpareSegments = 48;
  int playerSpareSegments = 200;
  // Read by the scene (loadNameLists); the check refuses an arena whose lists are too short.
  NameLists names;
};

struct Arena {
  platform::Ref<Population> population;
  platform::Ref<PoolingSystem> pool;
  platform::Ref<FoodManager> foodManager;
  platform::Ref<platform::GameObject> endPathNormal;
  platform::Ref<platform::GameObject> endPathBattleMode;
  [[nodiscard]] explicit operator bool() const noexcept {
    return static_cast<bool>(population) && static_cast<bool>(pool) && static_cast<bool>(foodManager);
  }
};

// An empty text when the settings make a playable arena, else a message naming the first
// problem: a name list shorter than its minimum (393 / 1758, and more than the match's computer
// snakes need), a palette without colours, a pellet or pool kind without Food, a snake template
// that makes no Snake with a head.
[[nodiscard]] std::string validateArena(platform::Engine& engine, const ArenaSceneSettings& settings);

// Builds the arena into the scene being built. A bad configuration is a scene-building error:
// it is logged, written to *error, nothing is left in the scene, and the result is empty.
Arena buildArena(platform::Engine& engine, const ArenaSceneSettings& settings = {}, std::string* error = nullptr);
