#pragma once
// A headless match for snake tests: an engine, a match manager with the 15 skins, the joystick,
// the population, and snakes spawned from the real templates. Statics are reset on both ends.
#include <gtest/gtest.h>

#include <cmath>

#include "arena/AI.h"
#include "arena/Population.h"
#include "input/Virtualjoystick.h"
#include "match/GameManagerWrendle.h"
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
#include "snake/SnakeVisibleCodeMover.h"
#include "snake/snakeColliderPosSet.h"
#include "support/MatchTestParts.h"

struct SnakeTestWorld {
  static constexpr double kFrame = 1.0 / 60.0;

  GameEngine engine;
  GameManagerWrendle* manager = nullptr;
  Virtualjoystick* joystick = nullptr;
  Population* population = nullptr;

  SnakeTestWorld() {
    platform::Random::seed(7);
    registerSnakeLayers();
    engine.beginBuild();  // the name lists are in before the manager's set-up
    platform::GameObject& m = engine.createObject("GameManager");
    manager = &m.addComponent<GameManagerWrendle>();
    installSnakeSkins(*manager);
    giveShippedNames(*manager);
    engine.endBuild();
    joystick = &engine.createObject("joystick").addComponent<Virtualjoystick>();
    connectMatch(*manager, joystick);
    population = &engine.createObject("population").addComponent<Population>();
    handNames(*manager, *population);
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

inline platform::Collider& headVolume(Snake& s) { return *s.SnakeHead->gameObject().getComponent<platform::Collider>(); }
inline platform::Collider& segmentVolume(Snake& s, int i) {
  return *s.snakePieces[static_cast<std::size_t>(i)]->gameObject().getComponent<platform::Collider>();
}
inline Piece& pieceAt(Snake& s, int i) { return *s.snakePieces[static_cast<std::size_t>(i)]->gameObject().getComponent<Piece>(); }
inline platform::MeshRenderer& bodyMesh(Snake& s, int i) {
  return *pieceAt(s, i).snakeBody->getComponent<platform::MeshRenderer>();
}
inline bool hunts(Snake& s) { return s.aiModule->gameObject().getComponent<AI>()->isAttackingPlayer; }
inline int segments(const Snake& s) { return static_cast<int>(s.snakePieces.size()) - 1; }
// Degrees between the head's heading and a direction in the x-z plane.
inline float headingError(const Snake& s, platform::Vector3 direction) {
  return platform::Vector3::angle(s.SnakeHead->transform().forward(), direction);
}
