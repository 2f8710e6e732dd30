// The snakes' news and the physics step: what a contact raises waits for the step's end and then
// goes out in the order it was raised; news raised outside the step goes out at once.
#include "snake/SnakeMatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "snake/SnakeGhosting.h"
#include "support/SnakeTestWorld.h"

using platform::Quaternion;

namespace {

struct Heard {
  std::string news;
  Snake* snake;
  bool inDispatch;
};

TEST(SnakeMatchTest, AContactsNewsWaitsForTheStepsEndAndKeepsTheOrderItWasRaisedIn) {
  SnakeTestWorld w;
  Snake& runner = w.spawn(false, {0.0f, 0.0f, 0.0f});
  Snake& me = w.spawn(true, {-20.0f, 0.0f, 30.0f});
  me.SnakeHead->transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // across the runner's way
  runner.aiModule->gameObject().setActive(false);
  w.engine.destroyImmediate(w.population->gameObject());
  w.frames(1);

  const platform::PhysicsModule& physics = w.engine.module<platform::PhysicsModule>();
  std::vector<Heard> heard;
  auto listen = [&](platform::Event<Snake&>& event, const char* name) {
    event.addListener([&heard, &physics, name](Snake& s) { heard.push_back({name, &s, physics.dispatching()}); });
  };
  listen(w.match->snakeDied, "died");
  listen(w.match->killedByPlayer, "killed by the player");
  listen(w.match->snakeAte, "ate");

  for (int f = 0; f < 600 && !runner.dieing; ++f) w.frames(1);
  ASSERT_TRUE(runner.dieing) << "the runner drove into the player's body";
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].news, "died");
  EXPECT_EQ(heard[1].news, "killed by the player");
  for (const Heard& h : heard) {
    EXPECT_EQ(h.snake, &runner);
    EXPECT_FALSE(h.inDispatch) << h.news << " reached a listener inside the contact dispatch";
  }

  // Outside the step the news goes out at once.
  heard.clear();
  me.DeathRoutine();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].news, "died");
  EXPECT_EQ(heard[0].snake, &me);
}

TEST(SnakeMatchTest, SnakesAreGhostedWhileContactsPassAndSolidOnceTheyKill) {
  SnakeTestWorld w;
  w.arena->gameObject().addComponent<SnakeGhosting>();
  auto alphas = [&] {
    std::vector<float> a;
    for (const auto* list : {&w.arena->snakeMaterials, &w.arena->snakeMaterials2})
      for (const auto& m : *list) a.push_back(m->color.a);
    return a;
  };
  const std::size_t skins = w.arena->snakeMaterials.size() + w.arena->snakeMaterials2.size();
  ASSERT_GT(skins, 0u);
  w.frames(1);
  EXPECT_EQ(alphas(), std::vector<float>(skins, 1.0f));
  w.arena->kill = false;  // a countdown
  w.frames(1);
  EXPECT_EQ(alphas(), std::vector<float>(skins, SnakeGhosting::kGhostAlpha));
  w.arena->kill = true;
  w.frames(1);
  EXPECT_EQ(alphas(), std::vector<float>(skins, 1.0f));
}

}  // namespace
