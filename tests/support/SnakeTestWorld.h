#pragma once
// A headless arena for snake tests: an engine, the snake layer's own match (TestArena: switches
// the test sets, the news counted) with the 15 skins, the joystick, the population, and snakes
// spawned from the real templates. No match manager: the snake layer needs none. A match test
// passes its own SnakeMatch (the match manager) instead.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "arena/AI.h"
#include "arena/FoodManager.h"
#include "arena/Population.h"
#include "input/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/Renderer.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"
#include "snake/SnakeVisibleCodeMover.h"
#include "snake/snakeColliderPosSet.h"

// The match as the snake layer sees it, with every switch in the test's hands and its news kept.
struct TestArena : SnakeMatch {
  bool mayMove = true;
  bool kill = true;
  bool cannotDie = false;
  int skin = 0;
  std::vector<Snake*> joined, died, killed, ate;

  bool snakesMayMove() const override { return mayMove; }
  bool contactsKill() const override { return kill; }
  bool playerCannotDie() const override { return cannotDie; }
  int playerSkin() const override { return skin; }
  void awake() override {
    SnakeMatch::awake();
    snakeJoined.addListener([this](Snake& s) { joined.push_back(&s); });
    snakeDied.addListener([this](Snake& s) { died.push_back(&s); });
    killedByPlayer.addListener([this](Snake& s) { killed.push_back(&s); });
    snakeAte.addListener([this](Snake& s) { ate.push_back(&s); });
  }
};

struct SnakeTestWorld {
  static constexpr double kFrame = 1.0 / 60.0;
  // Makes the match the snakes play in, inside the world's first build (TestArena by default).
  using ArenaMaker = std::function<SnakeMatch&(platform::Engine&)>;

  GameEngine engine;
  SnakeMatch* match = nullptr;
  TestArena* arena = nullptr;  // the default match, when the world made it
  Virtualjoystick* joystick = nullptr;
  Population* population = nullptr;

  explicit SnakeTestWorld(const ArenaMaker& makeArena = {}) {
    platform::Random::seed(7);
    registerSnakeLayers();
    engine.beginBuild();
    if (makeArena) {
      match = &makeArena(engine);
    } else {
      arena = &engine.createObject("Arena").addComponent<TestArena>();
      installSnakeSkins(*arena);
      match = arena;
    }
    engine.endBuild();
    joystick = &engine.createObject("joystick").addComponent<Virtualjoystick>();
    population = &engine.createObject("population").addComponent<Population>();
    if (!arena) return;
    // The arena's own listeners, in the match's order: the body becomes food, the population
    // marks hunters and brings computer snakes back.
    arena->snakeJoined.addListener([](Snake& s) {
      if (Population* p = Population::instance.get()) p->onSnakeJoined(s);
    });
    arena->snakeDied.addListener([](Snake& s) {
      if (FoodManager* food = FoodManager::instance.get()) food->dropSnakeBody(s);
      if (Population* p = Population::instance.get()) p->onSnakeDied(s);
    });
  }
  SnakeTestWorld(const SnakeTestWorld&) = delete;
  SnakeTestWorld& operator=(const SnakeTestWorld&) = delete;

  Snake& spawn(bool player, platform::Vector3 at = {}, int extraPoints = 0) {
    SnakeTemplateSettings s;
    s.player = player;
    Snake& snake = spawnSnake(engine, s, at);
    if (extraPoints != 0) snake.addPointsOnFoodForPlayer(extraPoints);
    return snake;
  }
  void frames(int n) { engine.runFrames(n, kFrame); }
  // Frames until the body reached its growth target (bounded).
  void grow(const Snake& s) {
    for (int i = 0; i < 400 && static_cast<int>(s.myPointsPos.size()) < s.snakePartsBasedOnFood; ++i) frames(1);
  }
  platform::Camera& addCamera(platform::Vector3 at, float height = 60.0f) {
    platform::GameObject& o = engine.createObject("camera");
    o.transform().setPosition({at.x, height, at.z});
    o.transform().setRotation(platform::Quaternion::euler(90.0f, 0.0f, 0.0f));
    auto& c = o.addComponent<platform::Camera>();
    c.isMain = true;
    return c;
  }
  platform::Collider& zone(const char* tag, platform::Vector3 at) {
    platform::GameObject& o = engine.createObject(tag);
    o.setTag(tag);
    o.transform().setPosition(at);
    return o.addComponent<platform::BoxCollider>();
  }
  void hold(const char* button, bool held) { engine.module<platform::InputModule>().setVirtualButton(button, held); }
};

inline platform::Collider& headVolume(Snake& s) {
  return *s.SnakeHead->gameObject().getComponent<platform::Collider>();
}
inline platform::Collider& segmentVolume(Snake& s, int i) {
  return *s.snakePieces[static_cast<std::size_t>(i)]->gameObject().getComponent<platform::Collider>();
}
inline Piece& pieceAt(Snake& s, int i) {
  return *s.snakePieces[static_cast<std::size_t>(i)]->gameObject().getComponent<Piece>();
}
inline platform::MeshRenderer& bodyMesh(Snake& s, int i) {
  return *pieceAt(s, i).snakeBody->getComponent<platform::MeshRenderer>();
}
inline bool hunts(Snake& s) { return s.aiModule->gameObject().getComponent<AI>()->isAttackingPlayer; }
inline int segments(const Snake& s) { return static_cast<int>(s.snakePieces.size()) - 1; }
// Degrees between the head's heading and a direction in the x-z plane.
inline float headingError(const Snake& s, platform::Vector3 direction) {
  return platform::Vector3::angle(s.SnakeHead->transform().forward(), direction);
}
