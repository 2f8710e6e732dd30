// The scene "GameScene" built headless for each kind of match: what it holds once the match is
// under way, the battle's field, the names over the snakes and the autopilot.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "camera/CameraManager.h"
#include "camera/FollowPlayerCam.h"
#include "input/Virtualjoystick.h"
#include "match/Autopilot.h"
#include "match/GameManagerWrendle.h"
#include "match/NameLabels.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/GameStatics.h"
#include "scenes/Scenes.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/SoundManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "MatchTestParts.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The real game scene on the null back ends, with a store in memory.
struct GameSceneWorld {
  GameEngine engine;
  std::unique_ptr<platform::PreferenceStore> previousStore;

  explicit GameSceneWorld(GameManagerWrendle::MatchMode mode, std::uint64_t seed = 3) {
    resetGameStatics();
    platform::Random::seed(seed);
    previousStore = platform::setPreferences(platform::PreferenceStore::openInMemory());
    (void)engine.module<platform::InputModule>();
    engine.module<platform::RenderModule>().setBackend(std::make_unique<platform::NullRenderBackend>(1280, 720));
    registerScenes(engine);
    GameManagerWrendle::setMatchMode(mode);
    engine.scenes().loadImmediate(kGameSceneName);
  }
  ~GameSceneWorld() {
    resetGameStatics();
    platform::setPreferences(std::move(previousStore));
  }
  GameSceneWorld(const GameSceneWorld&) = delete;
  GameSceneWorld& operator=(const GameSceneWorld&) = delete;

  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
  GameManagerWrendle& gm() { return *GameManagerWrendle::instance; }
  std::vector<Snake*> computerSnakes() {
    std::vector<Snake*> all, out;
    engine.findObjectsOfType(all);
    for (Snake* s : all)
      if (!s->isPlayer) out.push_back(s);
    return out;
  }
};

TEST(MatchSceneTest, AnEndlessMatchIsUnderWayAfterItsFirstSeconds) {
  GameSceneWorld w(GameManagerWrendle::MatchMode::Endless);
  w.seconds(2.0);
  GameManagerWrendle& gm = w.gm();
  EXPECT_EQ(w.computerSnakes().size(), 35u);
  EXPECT_EQ(gm.playersListLB.size(), 36u);
  std::vector<Food*> pellets;
  w.engine.findObjectsOfType(pellets);
  int permanent = 0;
  for (const Food* f : pellets) permanent += f->isDestroyable ? 0 : 1;
  EXPECT_EQ(permanent, 1500);

  Snake* player = Snake::player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject().layer(), platform::Layers::fromName("snake1"));
  EXPECT_EQ(player->startingPoints, kPlayerStartingPoints);
  EXPECT_EQ(CameraManager::playerSnake.get(), player);
  EXPECT_TRUE(gm.EndPathNormal->activeSelf());
  EXPECT_FALSE(gm.EndPathBattleMode->activeSelf());
  EXPECT_FALSE(gm.loadingImg->activeSelf()) << "the loading cover goes after a second";
  EXPECT_TRUE(gm.BoosterBtn && gm.boosterFillBar && gm.playerBoosterSound);
  EXPECT_TRUE(gm.isStartGamePlay && gm.isEnableCollisions);

  // The camera looks down on the player's head.
  auto* render = w.engine.findModule<platform::RenderModule>();
  Vector2 head;
  ASSERT_TRUE(render->worldToScreen(player->SnakeHead->transform().position(), head));
  EXPECT_NEAR(head.x, 640.0f, 120.0f);
  EXPECT_NEAR(head.y, 360.0f, 120.0f);
}

TEST(MatchSceneTest, ABattleLinesUpFortyNineComputerSnakesOfTwoHundredPoints) {
  GameSceneWorld w(GameManagerWrendle::MatchMode::Battle);
  EXPECT_TRUE(w.gm().EndPathBattleMode->activeSelf());
  EXPECT_FALSE(w.gm().EndPathNormal->activeSelf());
  w.seconds(0.1);
  const std::size_t first = w.computerSnakes().size();
  EXPECT_GE(first, 24u) << "half the field at once";
  EXPECT_LT(first, 30u) << "the rest over the waiting time";
  std::size_t count = first;
  double spawningEnded = -1.0;
  for (int frame = 0; frame < 40 * 60 && spawningEnded < 0.0; ++frame) {
    w.seconds(kFrame);
    count = w.computerSnakes().size();
    if (count >= 49) spawningEnded = platform::Time::timeAsDouble();
  }
  ASSERT_GT(spawningEnded, 0.0) << "only " << count << " snakes after 40 s";
  EXPECT_LE(spawningEnded, 30.0);
  for (const Snake* s : w.computerSnakes()) {
    EXPECT_EQ(s->myPreviousPointsWhenInited, 200);
    EXPECT_GE(s->points, 200);
    EXPECT_FALSE(s->dieing);
  }
  w.seconds(5.0);
  EXPECT_EQ(w.computerSnakes().size(), 49u) << "nobody more comes";
  EXPECT_EQ(w.gm().playersListLB.size(), 50u);
  EXPECT_EQ(w.gm().totalSnakesTxt->text(), "Alive : 50");
  EXPECT_FALSE(w.gm().isEnableCollisions) << "contacts wait for the battle countdown";
}

TEST(MatchSceneTest, NamesFloatJustAboveTheHeadsTheCameraSees) {
  for (auto mode : {GameManagerWrendle::MatchMode::Endless, GameManagerWrendle::MatchMode::Online}) {
    const bool online = mode == GameManagerWrendle::MatchMode::Online;
    SCOPED_TRACE(online ? "online" : "endless");
    GameSceneWorld w(mode);
    w.seconds(3.0);
    auto* render = w.engine.findModule<platform::RenderModule>();
    int checked = 0;
    for (Snake* s : w.computerSnakes()) {
      platform::Label* label = s->playerDetails.get();
      ASSERT_NE(label, nullptr) << "every snake of the match carries a label";
      Vector2 head;
      const bool seen = render->worldToScreen(s->SnakeHead->transform().position(), head) && head.x > 0 && head.x < 1280 &&
                        head.y > 0 && head.y < 720 && !s->dieing;
      if (!seen) continue;
      ++checked;
      ASSERT_TRUE(label->gameObject().activeInHierarchy()) << s->playerName;
      const std::string want = online ? s->playerName + "  " + std::to_string(s->points) : s->playerName;
      EXPECT_EQ(label->text(), want);
      const Vector3 at = label->gameObject().getComponent<platform::RectTransform>()->worldPosition();
      const float labelY = 720.0f - at.y;  // canvas world is y up
      // Heads of snakes spawned after the labels move later in the frame: a frame's travel behind.
      EXPECT_NEAR(at.x, head.x, 4.0f);
      EXPECT_LT(labelY, head.y) << "above the head";
      EXPECT_GT(labelY, head.y - 60.0f) << "and close to it";
    }
    EXPECT_GT(checked, 0) << "no computer snake in view to check";
  }
}

TEST(MatchSceneTest, AnOnlineLabelFollowsItsSnakesPointsAndALeavingSnakeGivesItsLabelBack) {
  GameSceneWorld w(GameManagerWrendle::MatchMode::Online);
  w.seconds(2.0);
  Snake* s = w.computerSnakes().front();
  platform::Label* label = s->playerDetails.get();
  ASSERT_NE(label, nullptr);
  s->addPointsOnFoodForPlayer(37);
  w.seconds(kFrame);
  if (label->gameObject().activeInHierarchy()) EXPECT_EQ(label->text(), s->playerName + "  " + std::to_string(s->points));

  // Battle deaths take snakes out of the match's list: their labels hide and are free again.
  auto& list = w.gm().playersListLB;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &s->gameObject()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  w.seconds(kFrame);
  EXPECT_FALSE(label->gameObject().activeSelf());
  EXPECT_FALSE(s->playerDetails);
}

// ---- the autopilot ----------------------------------------------------------------------------

TEST(MatchSceneTest, TheAutopilotFeedsThePlayersSnakeThroughTheJoystickAxes) {
  GameSceneWorld w(GameManagerWrendle::MatchMode::Endless, 8);
  w.engine.createObject("Autopilot").addComponent<Autopilot>();
  float largest = 0.0f;
  bool sprinted = false;
  for (int i = 0; i < 40 * 60; ++i) {
    w.seconds(kFrame);
    largest = std::max({largest, std::fabs(platform::Input::getAxis("Horizontal")), std::fabs(platform::Input::getAxis("Vertical"))});
    sprinted = sprinted || platform::Input::getButton("Jump");
  }
  const Snake* player = Snake::player.get();
  ASSERT_NE(player, nullptr);
  EXPECT_GT(player->points, kPlayerStartingPoints + 25) << "it ate";
  EXPECT_GT(largest, 0.05f);
  EXPECT_LE(largest, 0.1f + 1e-6f) << "within the joystick's bound";
  EXPECT_TRUE(sprinted);
}

// A player's snake at the origin heading +z, and one computer snake whose body lies across its
// path a little ahead and to the right: the autopilot turns left, away from it.
TEST(AutopilotTest, TurnsAwayFromABodyAheadAndTowardFoodOtherwise) {
  resetGameStatics();
  GameEngine engine;
  (void)engine.module<platform::InputModule>();
  platform::Random::seed(4);
  registerSnakeLayers();
  auto& population = engine.createObject("Population").addComponent<Population>();
  population.RangeX = 400.0f;
  population.isStopPopulation = true;
  engine.beginBuild();  // the name lists are in before the manager's set-up
  auto& gm = engine.createObject("GameManager").addComponent<GameManagerWrendle>();
  installSnakeSkins(gm);
  giveShippedNames(gm);
  engine.endBuild();
  connectMatch(gm, nullptr);
  gm.isStartGamePlay = false;  // everyone holds still
  SnakeTemplateSettings ps;
  ps.player = true;
  Snake& player = spawnSnake(engine, ps, {});
  Snake& other = spawnSnake(engine, {}, {8.0f, 0.0f, 10.0f});
  other.SnakeHead->transform().setRotation(platform::Quaternion::euler(0.0f, 90.0f, 0.0f));
  auto& pilot = engine.createObject("Autopilot").addComponent<Autopilot>();
  engine.runFrames(3, kFrame);
  ASSERT_EQ(Snake::player.get(), &player);
  EXPECT_LT(pilot.heading().x, -0.2f) << "away from the body on the right";
  EXPECT_LT(platform::Input::getAxis("Horizontal"), 0.0f);

  // Without the other snake, a pellet on the right draws it there.
  engine.destroy(other.gameObject());
  GameObject& pellet = engine.createObject("pellet");
  pellet.setTag("Food");
  pellet.transform().setPosition({15.0f, 0.0f, 5.0f});
  pellet.addComponent<platform::SphereCollider>().setRadius(1.0f);
  engine.runFrames(3, kFrame);
  EXPECT_GT(pilot.heading().x, 0.5f);
  EXPECT_GT(platform::Input::getAxis("Horizontal"), 0.0f);
  resetGameStatics();
}

}  // namespace
