#pragma once
// A headless arena for pellet and food-manager tests: an engine, a match manager whose snakes
// stand still until moved by hand (isStartGamePlay off) and never kill each other, the
// population (owner of the arena's extents), and snakes from the real templates. Each world is
// an engine of its own, so nothing carries over between tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "scenes/FoodTemplates.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MatchTestParts.h"

// The population owns the arena's half-extents.
inline void setRangeX(Population& population, float rangeX) { population.RangeX = rangeX; }
inline float rangeZOf(const Population& population) { return population.RangeZ; }

struct FoodTestWorld {
  static constexpr double kFrame = 1.0 / 60.0;
  static constexpr float kRangeX = 472.0f;  // about 1.6 times the endless depth

  GameEngine engine;
  GameManagerWrendle* manager = nullptr;
  Population* population = nullptr;

  explicit FoodTestWorld(bool battle = false) {
    platform::Random::seed(11);
    matchRun().settings.kind = battle ? MatchKind::Battle : MatchKind::Endless;
    registerSnakeLayers();
    engine.beginBuild();  // the name lists are in before the manager's set-up
    manager = &engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(*manager);
    giveShippedNames(*manager);
    engine.endBuild();
    connectMatch(*manager, nullptr);
    manager->isStartGamePlay = false;  // heads move only when a test moves them
    manager->isEnableCollisions = false;
    engine.beginBuild();
    platform::GameObject& p = engine.createObject("Population");
    population = &p.addComponent<Population>();
    setRangeX(*population, kRangeX);      // scene configuration, before its set-up runs
    population->isStopPopulation = true;  // the extents only: no snakes, no first spawning
    population->isBattleMode = battle;
    engine.endBuild();
    handNames(*manager, *population);
  }
  FoodTestWorld(const FoodTestWorld&) = delete;
  FoodTestWorld& operator=(const FoodTestWorld&) = delete;

  void frames(int n) { engine.runFrames(n, kFrame); }

  Snake& spawn(bool player, platform::Vector3 at) {
    SnakeTemplateSettings s;
    s.player = player;
    return spawnSnake(engine, s, at);
  }
  // A computer snake as the population makes it.
  Snake& spawnComputer(platform::Vector3 at) {
    Snake& s = spawn(false, at);
    s.thisSnakeIsPhotonAI = true;
    return s;
  }
  static platform::Transform& head(Snake& s) { return s.SnakeHead->transform(); }

  // A pellet lying at `at`, made from the scene's templates: permanent (scale 14, coloured) or pooled.
  Food& pellet(platform::Vector3 at, bool pooled = false, float value = 3.0f) {
    platform::GameObject& o = pooled ? engine.instantiate(droppedFoodTemplate(0), at, platform::Quaternion::identity())
                                     : engine.instantiate(foodPelletTemplate(), at, platform::Quaternion::identity());
    if (!pooled) o.transform().setLocalScale({14.0f, 14.0f, 14.0f});
    Food& f = *o.getComponent<Food>();
    f.foodValue = value;
    return f;
  }

  // The food scene with `quantity` permanent pellets and `perKind` copies of each dropped kind.
  FoodArena arena(std::int32_t quantity, std::int32_t perKind = 4, bool expand = true) {
    FoodSceneSettings s;
    s.foodQuantity = quantity;
    s.poolKinds = droppedFoodKinds(perKind);
    s.poolExpand = expand;
    FoodArena a = buildFoodArena(engine, s);
    frames(1);  // the pool's lists and the permanent pellets are made at first activation
    return a;
  }

  // Frames until the pellet's flight has begun (bounded); false when it never began.
  bool untilEaten(const Food& f, int maxFrames = 10) {
    for (int i = 0; i < maxFrames && !f.beingEat; ++i) frames(1);
    return f.beingEat;
  }
  // Frames until the flight is over (bounded); the number of frames taken, -1 when it never ended.
  int untilLanded(const Food& f, int maxFrames = 60) {
    for (int i = 1; i <= maxFrames; ++i) {
      frames(1);
      if (!f.beingEat) return i;
    }
    return -1;
  }
};

// Permanent pellets of the food manager (its children that are not pooled).
inline std::vector<Food*> permanentPellets(const FoodManager& manager) {
  std::vector<Food*> out;
  for (platform::Transform* child : manager.transform().children())
    if (Food* f = child->gameObject().getComponent<Food>(); f && !f->isDestroyable) out.push_back(f);
  return out;
}

// Pooled pellets in use (active), wherever they hang.
inline std::vector<platform::GameObject*> droppedInUse(const PoolingSystem& pool) {
  std::vector<platform::GameObject*> out;
  for (const auto& list : pool.pooledItems)
    for (const auto& item : list)
      if (platform::GameObject* o = item.get(); o && o->activeSelf()) out.push_back(o);
  return out;
}
