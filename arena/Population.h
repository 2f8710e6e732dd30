#pragma once
// The computer snakes of a game scene: creates them at the match start (each with a name, a skin,
// a starting size, a physics layer and a free place away from the player), brings killed ones
// back at a new place, and in battle mode lines up a fixed field on a grid over the waiting time.
// It owns the arena's half-extents, which the food manager and the computer snakes read. One per
// game scene, reachable through `instance`. The match's mode and the name lists reach it as values
// (set by the scene builder and the match's set-up); a dead snake reaches it as news
// (onSnakeDied, connected by the scene builder).
//
// Cost: spawning happens at the first activation and once per computer-snake death; killed
// snakes are reused, never destroyed, and the spawn check writes into a one-slot buffer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"
#include "platform/math/Vector3.h"
#include "platform/time/Routine.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class Snake;

class Population : public platform::Component {
 public:
  static constexpr float kRangeZ = 295.0f;
  static constexpr float kBattleRangeZ = 468.0f;
  static constexpr float kPlayerClearance = 450.0f;  // spawn places keep this far from the player's view
  static constexpr int kMaxRejectedPlaces = 20;      // the 21st candidate is taken whatever its distance
  static constexpr int kFirstLayer = 9;
  static constexpr int kLastLayer = 31;
  static constexpr int kBattleRowLength = 8;
  static constexpr float kBattleJitter = 20.0f;

  // ---- configuration and state ----
  std::int32_t small = 20;                              // 200..499 points; 49 in battle mode
  std::int32_t medium = 10;                             // 500..699 points
  std::int32_t big = 5;                                 // 3500..4999 points
  platform::Template snakeTemplate;                     // a computer snake (Snake, head, AI, pieces)
  bool isStopPopulation = false;                        // no spawning at the match start
  float RangeX = 0.0f;                                  // half-width of the arena along x; scene configuration
  float RangeZ = 0.0f;                                  // half-depth along z; set at creation from the mode
  std::int32_t snakesIndex = 0;                         // snakes (player included) that became active this match
  std::int32_t basicAttackingPercentage = 0;            // scene configuration
  std::int32_t attackingPercentage = 0;                 // share of hunters this match, percent
  std::int32_t snakeLayerIndex = kFirstLayer;           // next layer to hand out
  std::vector<std::int32_t> freeLayerIndex;             // spare layers once 9..31 are used: 1, 2
  std::vector<platform::Ref<Snake>> freeSnakesToSpawn;  // killed snakes waiting for reuse, oldest first
  std::int32_t posCheckCount = 0;                       // rejected candidate places of the snake being placed
  std::uint32_t onlyPlayerMask = 0;                     // the player's snake's layers, for the spawn check
  std::array<platform::Ref<platform::Collider>, 1> hitBuffer{};
  float posX = 0.0f;  // battle grid cursor
  float posZ = 0.0f;
  float GapX = 150.0f;
  float GapZ = 150.0f;
  platform::Vector3 randomSpawnCircle{};  // the place chosen for the snake being spawned
  std::int32_t snakeIndex = 1;            // battle spawn counter
  std::int32_t battleArrivalsLeft = 0;    // battle: snakes still to come over the waiting time
  // Battle: copies of snakeTemplate built for the arrivals to come, parked inactive and taken in
  // order, so that an arrival builds nothing.
  std::vector<platform::Ref<platform::GameObject>> parkedSnakes;

  // ---- the match's values ----
  bool isBattleMode = false;  // a battle: one field on a grid, nobody comes back
  bool isOfflineMode = true;
  bool isForceOfflineMode = false;               // the endless match presented as online: the online names
  std::vector<std::string> AIOfflinePlayrNames;  // names for computer snakes, from the match
  std::vector<std::string> AIOnlinePlayrNames;
  std::int32_t AIPlayerNameIndex = 0;  // the next name is the entry after this one (wrapping)

  // ---- the battle's news, for its waiting counter (connected by the scene builder) ----
  platform::Event<std::int32_t> battleWaitingStarted;  // seconds to wait (15..29); the counter starts now
  platform::Event<std::int32_t> battleFieldComplete;   // every battle snake is in: wait at most this long

  static constexpr std::int32_t kBattleWaitAfterField = 5;  // seconds

  // The population of the loaded game scene, set at its creation; outlives the scene as empty.
  static inline platform::Registered<Population> instance;

  // Creation: instance, spare layers, hunter share and RangeZ for the mode.
  void awake() override;
  // First activation: battle grid start, then the first spawning (unless stopped).
  void start() override;

  void SpawnPopulation();
  // Places one computer snake: the oldest queued dead one, else a new copy of snakeTemplate.
  void SpawnSnake(std::int32_t points);
  void generatePos(std::int32_t points);
  void generateBattlePos(std::int32_t points, std::int32_t index);
  void spawnSnakeWithNewPos(std::int32_t points);
  // Battle mode: 24 snakes at once, 25 more spread over the waiting time.
  platform::Routine SpawnSnakeBattleMode();
  // Battle mode, a frame after the start (every listener of the match is in place by then): builds
  // the arrivals still to come, parks them and tells the match, and makes room for their routines.
  platform::Routine parkBattleArrivals();
  void SetAvailbleLayerToMySnake(Snake& snakeparams);
  // The root of a snake built for an arrival still to come, not in the match yet.
  [[nodiscard]] bool isParked(const platform::GameObject& root) const noexcept;
  // End of a match: hunter selection counts from 0 again.
  void resetPopulationOnDie() { snakesIndex = 0; }

  // ---- the snakes' news ----
  // Counts the snake; every (100 / attackingPercentage)-th one, if a computer snake, hunts the player.
  void onSnakeJoined(Snake& snake);
  // A dead computer snake outside battle comes back at once: this very snake when no other dead
  // one was waiting.
  void onSnakeDied(Snake& snake);

 private:
  // A new computer snake from the template, set up before its creation steps run; null when the
  // template makes no Snake.
  Snake* createSnake(std::int32_t points);
  // A copy of snakeTemplate held inactive, its creation steps not run; null when it has no Snake
  // with a head (the copy is then removed).
  platform::GameObject* buildInactiveSnake();
  // The next name of the list in use, with the label the mode shows.
  void nameSnake(Snake& snake);

  platform::Ref<Snake> lastSpawned_;
};
