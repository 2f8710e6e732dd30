// The demonstration scene: the player's snake turns toward the arrow keys, grows, and the camera
// stays over its head.
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include "scenes/GameModules.h"
#include "scenes/Scenes.h"
#include "support/SnakeTestWorld.h"

using platform::Vector3;

TEST(SnakeDemoTest, ArrowKeysSteerAndTheSnakeGrowsUnderTheCamera) {
  {
    GameEngine engine;
    registerScenes(engine);
    ASSERT_TRUE(engine.scenes().loadImmediate("SnakeDemo"));
    engine.runFrames(60);
    Snake* s = Snake::player.get();
    ASSERT_NE(s, nullptr);
    EXPECT_LT(headingError(*s, {0, 0, 1}), 1.0f);  // straight ahead while no key is held

    auto& input = engine.module<platform::InputModule>();
    input.keyDown(SDL_SCANCODE_RIGHT);
    engine.runFrames(120);
    EXPECT_LT(headingError(*s, {1, 0, 0}), 5.0f);
    input.keyUp(SDL_SCANCODE_RIGHT);
    input.keyDown(SDL_SCANCODE_DOWN);
    engine.runFrames(180);
    EXPECT_LT(headingError(*s, {0, 0, -1}), 5.0f);
    input.keyUp(SDL_SCANCODE_DOWN);

    EXPECT_GT(segments(*s), 20);
    const platform::Camera* cam = platform::Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vector3 head = s->SnakeHead->transform().position();
    EXPECT_NEAR(cam->transform().position().x, head.x, 1e-3f);
    EXPECT_NEAR(cam->transform().position().z, head.z, 1e-3f);
    // The body keeps to the path: every segment within a spacing and a bit of its neighbour.
    for (int i = 2; i <= segments(*s); ++i) {
      const Vector3 gap = s->snakePieces[static_cast<std::size_t>(i - 1)]->position() -
                          s->snakePieces[static_cast<std::size_t>(i)]->position();
      EXPECT_LT(gap.magnitude(), s->pieceDistance + 0.5f) << i;
    }
  }
}
