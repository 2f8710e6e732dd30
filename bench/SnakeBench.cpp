// The snake's per-frame step: on-screen following cost per segment, off-screen cost against
// body length, and allocations per whole frame in steady state.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "AllocCounter.h"
#include "Summary.h"
#include "arena/AI.h"
#include "arena/Population.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "scenes/ArenaScene.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"

namespace {

using platform::Vector3;

// A match manager with skins and `count` computer snakes of `points`, grown, moving and turning.
struct SnakeScene {
  GameEngine engine;
  std::vector<Snake*> snakes;

  SnakeScene(int count, int points, bool withCamera) {
    platform::Random::seed(99);
    engine.beginBuild();  // the name lists are in before the manager's set-up
    auto& gm = engine.createObject("GameManager").addComponent<GameManagerWrendle>();
    installSnakeSkins(gm);
    gm.onlinePlayerNamesListNew = loadNameList("names_online.txt").names;
    gm.offlinePlayerNamesListNew = loadNameList("names_offline.txt").names;
    engine.endBuild();
    gm.isEnableCollisions = false;  // snakes pass through each other: none dies and freezes
    auto& joystick = engine.createObject("joystick").addComponent<Virtualjoystick>();
    connectMatch(gm, &joystick);
    for (int i = 0; i < count; ++i) {
      Snake& s = spawnSnake(engine, {}, {60.0f * static_cast<float>(i), 0.0f, 0.0f});
      s.addPointsOnFoodForPlayer(points - s.points);
      snakes.push_back(&s);
    }
    if (withCamera) {
      auto& cam = engine.createObject("camera");
      cam.transform().setPosition({0.0f, 120.0f, 0.0f});
      cam.transform().setRotation(platform::Quaternion::euler(90.0f, 0.0f, 0.0f));
      cam.addComponent<platform::Camera>().isMain = true;
    }
    for (int f = 0; f < 2000 && !grown(); ++f) engine.runFrames(1);
    engine.runFrames(60);
  }
  [[nodiscard]] bool grown() const {
    for (const Snake* s : snakes)
      if (static_cast<int>(s->myPointsPos.size()) < s->snakePartsBasedOnFood) return false;
    return true;
  }
  // Gentle weaving so every segment keeps moving and turning.
  void steer(int frame) {
    for (std::size_t i = 0; i < snakes.size(); ++i) {
      const float a = 0.02f * static_cast<float>(frame) + static_cast<float>(i);
      snakes[i]->aiModule->direction = {std::sin(a), 0.0f, std::cos(a)};
    }
  }
};

// Seconds per call of one snake's own late step (head movement and steering, then recording and
// following), best of a few runs.
double stepSeconds(SnakeScene& scene, Snake& s, bool onScreen, int steps) {
  s.isSnakeInCame = onScreen;
  SnakeHead& head = *s.SnakeHead;
  int frame = 0;
  return bench::bestSeconds(5,
                            [&] {
                              for (int i = 0; i < steps; ++i) {
                                if ((i & 63) == 0) scene.steer(frame++);
                                head.lateUpdate();
                                s.lateUpdate();
                              }
                            }) /
         steps;
}

void snakeSummary() {
  {
    SnakeScene scene(1, 5000, false);
    Snake& s = *scene.snakes[0];
    const int n = static_cast<int>(s.snakePieces.size()) - 1;
    const double perStep = stepSeconds(scene, s, true, 20000);
    bench::figure("snake_follow_ns_per_segment", perStep * 1e9 / n);
  }
  {
    auto offScreen = [](int points) {
      SnakeScene scene(1, points, false);
      return stepSeconds(scene, *scene.snakes[0], false, 400000);
    };
    const double a = offScreen(5000);
    const double b = offScreen(500);
    bench::ratio("snake_offscreen_200_vs_20", a / b);
  }
  {
    // Whole frames: eight snakes crossing in and out of view, physics and visibility included.
    // The warm-up lets the contact buffers of the physics world reach their high-water marks.
    SnakeScene scene(8, 600, true);
    int frame = 0;
    for (; frame < 1200; ++frame) {
      scene.steer(frame);
      scene.engine.tick(1.0 / 60.0);
    }
    const int frames = 1200;
    const std::uint64_t before = bench::allocCount();
    for (int i = 0; i < frames; ++i, ++frame) {
      scene.steer(frame);
      scene.engine.tick(1.0 / 60.0);
    }
    bench::figure("snake_allocs_per_frame",
                  static_cast<double>(bench::allocCount() - before) / static_cast<double>(frames));
  }
}
BENCH_SUMMARY(snakeSummary);

void BM_SnakeOnScreenStep(benchmark::State& state) {
  SnakeScene scene(1, static_cast<int>(state.range(0)) * 25, false);
  Snake& s = *scene.snakes[0];
  s.isSnakeInCame = true;
  int frame = 0;
  for (auto _ : state) {
    scene.steer(frame++);
    s.SnakeHead->lateUpdate();
    s.lateUpdate();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.snakePieces.size() - 1));
}
BENCHMARK(BM_SnakeOnScreenStep)->Arg(20)->Arg(200);

}  // namespace
