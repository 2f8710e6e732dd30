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
#include "camera/MiniMapController.h"
#include "input/Virtualjoystick.h"
#include "match/Autopilot.h"
#include "match/BattleModeUI.h"
#include "match/GameManagerWrendle.h"
#include "match/NameLabels.h"
#include "match/ResultPage.h"
#include "match/ResumePage.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "scenes/SnakeTemplates.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/SoundManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "support/MatchTestParts.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// Time passes in fixed steps of a sixtieth of a second, so the waits in these tests do not depend
// on the speed of the machine.
constexpr double kFrame = 1.0 / 60.0;

// The real game scene on the null back ends, with a store in memory.
struct GameSceneWorld {
  GameEngine engine;

  // `drawn`: a software renderer draws every frame (640 x 360), as for a screenshot.
  explicit GameSceneWorld(MatchKind mode, std::uint64_t seed = 3, bool drawn = false) {
    // Seeded before the scene is built, so the random choices made while loading and afterwards
    // repeat from run to run.
    platform::Random::seed(seed);
    (void)engine.module<platform::InputModule>();
    if (drawn) {
      engine.module<platform::RenderModule>().setBackend(platform::SdlRenderBackend::offscreen(640, 360));
    } else {
      // Draws nothing but still reports a screen of 1280 x 720. The screen positions in the tests
      // below, such as the centre at (640, 360), rest on this size.
      engine.module<platform::RenderModule>().setBackend(std::make_unique<platform::NullRenderBackend>(1280, 720));
    }
    registerScenes(engine);
    // The settings must be in place before the load: the scene is built inside loadImmediate, for
    // the kind of match stored here.
    matchRun().settings = MatchSettings::fromSaved(mode);
    engine.scenes().loadImmediate(kGameSceneName);
  }
  ~GameSceneWorld() {}
  GameSceneWorld(const GameSceneWorld&) = delete;
  GameSceneWorld& operator=(const GameSceneWorld&) = delete;

  // Rounds to whole frames: 0.1 s runs 6 frames and kFrame exactly one. Anything under half a
  // frame would run none.
  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
  GameManagerWrendle& gm() { return *GameManagerWrendle::instance; }
  // Searches the engine anew on each call, so the result is a snapshot: snakes that arrive later
  // are missing from it. The player's snake is left out.
  std::vector<Snake*> computerSnakes() {
    std::vector<Snake*> all, out;
    engine.findObjectsOfType(all);
    for (Snake* s : all)
      if (!s->isPlayer) out.push_back(s);
    return out;
  }
};

TEST(MatchSceneTest, AnEndlessMatchIsUnderWayAfterItsFirstSeconds) {
  GameSceneWorld w(MatchKind::Endless);
  w.seconds(2.0);
  GameManagerWrendle& gm = w.gm();
  // 35 computer snakes; the match's list holds one more, the player.
  EXPECT_EQ(w.computerSnakes().size(), 35u);
  EXPECT_EQ(gm.playersListLB.size(), 36u);
  std::vector<Food*> pellets;
  w.engine.findObjectsOfType(pellets);
  int permanent = 0;
  // Pellets marked destroyable are left out of the sum, so what remains is the arena's permanent
  // stock.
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
  // The screen's centre is (640, 360). The margin of 120 pixels allows for a camera that trails
  // the moving head.
  EXPECT_NEAR(head.x, 640.0f, 120.0f);
  EXPECT_NEAR(head.y, 360.0f, 120.0f);
}

TEST(MatchSceneTest, ABattleLinesUpFortyNineComputerSnakesOfTwoHundredPoints) {
  GameSceneWorld w(MatchKind::Battle);
  EXPECT_TRUE(w.gm().EndPathBattleMode->activeSelf());
  EXPECT_FALSE(w.gm().EndPathNormal->activeSelf());
  w.seconds(0.1);
  // After six frames about half of the 49 must be there: at least 24, which is 49 / 2 rounded
  // down, and fewer than 30. The loop below then watches the rest arrive.
  const std::size_t first = w.computerSnakes().size();
  EXPECT_GE(first, 24u) << "half the field at once";
  EXPECT_LT(first, 30u) << "the rest over the waiting time";
  std::size_t count = first;
  double spawningEnded = -1.0;
  // Steps single frames for at most 2400, or 40 seconds, and stops at the frame where the field is
  // full. The starting value of -1 marks "not yet", so the assertion after the loop catches a
  // field that never fills.
  for (int frame = 0; frame < 40 * 60 && spawningEnded < 0.0; ++frame) {
    w.seconds(kFrame);
    count = w.computerSnakes().size();
    if (count >= 49) spawningEnded = platform::Time::timeAsDouble();
  }
  ASSERT_GT(spawningEnded, 0.0) << "only " << count << " snakes after 40 s";
  EXPECT_LE(spawningEnded, 30.0);
  for (const Snake* s : w.computerSnakes()) {
    EXPECT_EQ(s->myPreviousPointsWhenInited, 200);
    // Points may have grown since the spawn, so only the lower bound is fixed; the starting amount
    // is checked exactly on the line before.
    EXPECT_GE(s->points, 200);
    EXPECT_FALSE(s->dieing);
  }
  w.seconds(5.0);
  EXPECT_EQ(w.computerSnakes().size(), 49u) << "nobody more comes";
  // The 49 computer snakes and the player. The counter on the overlay must agree with this list.
  EXPECT_EQ(w.gm().playersListLB.size(), 50u);
  EXPECT_EQ(w.gm().battle->totalSnakesTxt->text(), "Alive : 50");
  EXPECT_FALSE(w.gm().isEnableCollisions) << "contacts wait for the battle countdown";
}

TEST(MatchSceneTest, NamesFloatJustAboveTheHeadsTheCameraSees) {
  for (auto mode : {MatchKind::Endless, MatchKind::Online}) {
    const bool online = mode == MatchKind::Online;
    SCOPED_TRACE(online ? "online" : "endless");
    GameSceneWorld w(mode);
    w.seconds(3.0);
    auto* render = w.engine.findModule<platform::RenderModule>();
    int checked = 0;
    for (Snake* s : w.computerSnakes()) {
      platform::Label* label = s->playerDetails.get();
      ASSERT_NE(label, nullptr) << "every snake of the match carries a label";
      Vector2 head;
      // Only heads inside the 1280 x 720 screen and still alive are checked. worldToScreen must
      // succeed first, as head is used only after it returns true.
      const bool seen = render->worldToScreen(s->SnakeHead->transform().position(), head) && head.x > 0 &&
                        head.x < 1280 && head.y > 0 && head.y < 720 && !s->dieing;
      if (!seen) continue;
      ++checked;
      ASSERT_TRUE(label->gameObject().activeInHierarchy()) << s->playerName;
      // Online labels carry the points after two spaces, as in "Name  250"; in an endless match
      // the name stands alone.
      const std::string want = online ? s->playerName + "  " + std::to_string(s->points) : s->playerName;
      EXPECT_EQ(label->text(), want);
      const Vector3 at = label->gameObject().getComponent<platform::RectTransform>()->worldPosition();
      // Screen positions count y downward, so the label is flipped before it is compared: a canvas
      // height of 400 becomes 320. For a head at y = 360 the label must then lie between 300 and
      // 360.
      const float labelY = 720.0f - at.y;  // canvas world is y up
      // Heads of snakes spawned after the labels move later in the frame: a frame's travel behind.
      EXPECT_NEAR(at.x, head.x, 4.0f);
      EXPECT_LT(labelY, head.y) << "above the head";
      EXPECT_GT(labelY, head.y - 60.0f) << "and close to it";
    }
    // Keeps the loop from passing without having compared a single label when no snake is in view.
    EXPECT_GT(checked, 0) << "no computer snake in view to check";
  }
}

TEST(MatchSceneTest, AnOnlineLabelFollowsItsSnakesPointsAndALeavingSnakeGivesItsLabelBack) {
  GameSceneWorld w(MatchKind::Online);
  w.seconds(2.0);
  Snake* s = w.computerSnakes().front();
  platform::Label* label = s->playerDetails.get();
  ASSERT_NE(label, nullptr);
  // Called on a computer snake here, whatever the method's name suggests: it changes that snake's
  // points, and the label must show the new total one frame later.
  s->addPointsOnFoodForPlayer(37);
  w.seconds(kFrame);
  // The snake may be out of the camera's view, where its label is hidden, so the text is compared
  // only while the label shows.
  if (label->gameObject().activeInHierarchy())
    EXPECT_EQ(label->text(), s->playerName + "  " + std::to_string(s->points));

  // Battle deaths take snakes out of the match's list: their labels hide and are free again.
  auto& list = w.gm().playersListLB;
  // Finds the entry by object identity and leaves the loop right after the erase, because the
  // later entries have moved down by one.
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == &s->gameObject()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  w.seconds(kFrame);
  // The label is hidden rather than destroyed, so the pointer taken earlier can still be read. The
  // snake's own reference to it must be empty by now.
  EXPECT_FALSE(label->gameObject().activeSelf());
  EXPECT_FALSE(s->playerDetails);
}

// ---- what the player sees --------------------------------------------------------------------

TEST(MatchSceneTest, TheCameraShowsTheStartingSnakeLargeAndTheArenaPassingBriskly) {
  GameSceneWorld w(MatchKind::Endless);
  w.seconds(2.0);
  auto* render = w.engine.findModule<platform::RenderModule>();
  const Snake* player = Snake::player.get();
  ASSERT_NE(player, nullptr);
  const Vector3 head = player->SnakeHead->transform().position();
  const float radius = SnakeTemplateSettings{}.modelRadius * player->referenceScale;
  Vector2 centre, rim;
  ASSERT_TRUE(render->worldToScreen(head, centre));
  ASSERT_TRUE(render->worldToScreen(head + Vector3(radius, 0, 0), rim));
  // Measures the scale by projecting the head's centre and a point one radius to its right. With a
  // radius of 1 and 20 pixels between the two points, a unit is 20 pixels and the head 40 pixels
  // wide.
  const float pixelsPerUnit = (rim.x - centre.x) / radius;
  EXPECT_GE(2.0f * radius * pixelsPerUnit, 24.0f) << "the head reads at once";
  EXPECT_GE(player->speed * pixelsPerUnit, 45.0f) << "pixels a second the arena passes under the snake";
  // Enough around it: a computer snake's length (about 30 units) and more on every side.
  Vector3 corner;
  ASSERT_TRUE(render->mainCamera()->screenToWorldOnPlane({0, 0}, 1280, 720, 0.0f, corner));
  // The screen's corner is carried back to the ground plane. As the camera is centred near the
  // head, one corner stands for both halves: more than 30 units up or down and more than 55 to the
  // side.
  EXPECT_GT(std::fabs(corner.z - head.z), 30.0f);
  EXPECT_GT(std::fabs(corner.x - head.x), 55.0f);
}

TEST(MatchSceneTest, AChallengeHoldsEverySnakeStillThroughItsIntroduction) {
  GameSceneWorld w(MatchKind::Challenge);
  w.seconds(0.1);
  // Collects the head positions with the player's last, so back() is always the player's snake in
  // the comparisons below.
  auto heads = [&] {
    std::vector<Vector3> at;
    for (const Snake* s : w.computerSnakes()) at.push_back(s->SnakeHead->transform().position());
    at.push_back(Snake::player->SnakeHead->transform().position());
    return at;
  };
  w.gm().isEnableCollisions = false;  // a snake spawned across another would die and come back elsewhere
  const std::vector<Vector3> before = heads();
  GameObject* hud = w.engine.find("ChallengeHud");
  EXPECT_EQ(hud, nullptr) << "the clock and the goal wait for play";
  EXPECT_NE(w.engine.find("ChallengeInfoPopRoot"), nullptr);
  // The clock reads 2.4 seconds after this wait and 2.7 after the next, so the introduction has to
  // end between the two.
  w.seconds(2.3);
  // Compared exactly and as whole lists: the slightest movement, or a snake arriving or leaving in
  // the meantime, makes them differ.
  EXPECT_EQ(heads(), before) << "no snake moves during the introduction";
  EXPECT_EQ(w.engine.find("ChallengeHud"), nullptr);
  w.seconds(0.3);
  EXPECT_NE(w.engine.find("ChallengeHud"), nullptr);
  EXPECT_EQ(w.engine.find("ChallengeInfoPopRoot"), nullptr);
  const std::vector<Vector3> after = heads();
  EXPECT_GT((after.back() - before.back()).magnitude(), 0.2f) << "the player's snake is off";
}

TEST(MatchSceneTest, TheBattlesSnakesPassThroughEachOtherUntilTheCountdownHasEnded) {
  GameSceneWorld w(MatchKind::Battle);
  w.seconds(0.2);
  BattleModeUI* ui = BattleModeUI::instance.get();
  ASSERT_NE(ui, nullptr);
  ui->cutWaitingTime(2);  // a short wait: the rest of the field arrives during the countdown
  std::vector<Snake*> snakes = w.computerSnakes();
  ASSERT_GE(snakes.size(), 2u);
  Snake& big = *snakes[0];
  Snake& small = *snakes[1];
  // Sets the two snakes clearly apart in points, so which of them dies in a head-on touch is
  // settled in advance.
  big.addPointsOnFoodForPlayer(300);
  // A head-on touch: the snake with fewer points would die.
  auto headOn = [&] {
    small.SnakeHead->transform().setPosition(big.SnakeHead->transform().position() + Vector3(0.5f, 0, 0));
    w.seconds(0.1);
  };
  // Moves the small snake 60 units off after each harmless touch. Left overlapping, the pair could
  // collide the moment contacts begin to kill, before the touch meant to show it.
  auto apart = [&] {
    small.SnakeHead->transform().setPosition(big.SnakeHead->transform().position() + Vector3(60, 0, 0));
    w.seconds(0.1);
  };
  headOn();
  EXPECT_FALSE(small.dieing) << "waiting";
  apart();
  GameManagerWrendle& gm = w.gm();
  // Advances frame by frame, so the countdown's start is known to within one frame. The object may
  // not exist yet, hence the null test before its active state is read.
  while (w.engine.find("countDownTxt") == nullptr || !w.engine.find("countDownTxt")->activeInHierarchy())
    w.seconds(kFrame);
  const double countdown = platform::Time::timeAsDouble();
  headOn();
  EXPECT_FALSE(small.dieing) << "counting down";
  apart();
  EXPECT_FALSE(gm.battle->miniMap->activeSelf());
  while (platform::Time::timeAsDouble() < countdown + 3.45) w.seconds(kFrame);
  // Contacts are still harmless 3.45 seconds after the countdown text appeared, and deadly six
  // frames later. The change therefore falls at about three and a half seconds.
  EXPECT_FALSE(gm.isEnableCollisions);
  w.seconds(0.1);
  EXPECT_TRUE(gm.isEnableCollisions);
  EXPECT_TRUE(gm.battle->miniMap->activeSelf()) << "the map appears as the battle begins";
  // Both snakes have been moving among the others, so the big one must still be alive for the last
  // touch to mean anything.
  ASSERT_FALSE(big.dieing);
  headOn();
  EXPECT_TRUE(small.dieing) << "contacts kill";
  EXPECT_FALSE(big.dieing);

  // Every snake of the match is on the map; the dead one has left it.
  std::size_t icons = 0;
  for (const MapObject& m : MiniMapController::mapObjects()) {
    ++icons;
    // Icons hang on parts of a snake, so the owner's root is what gets compared with the dead
    // snake's object.
    EXPECT_NE(&m.owner->root(), &small.gameObject());
    EXPECT_EQ(m.icon->transform().parent()->gameObject().name(), "MapRect");
  }
  // The dead snake has left both the map and the match's list, so the two counts still agree.
  EXPECT_EQ(icons, gm.playersListLB.size());

  // The map goes with the match's other overlays when it ends.
  Snake::player->DeathRoutine();
  // Long enough for the delay between the player's death and the opening of the result page.
  w.seconds(1.2);
  ASSERT_TRUE(gm.IsOpenResultPageCalled);
  EXPECT_FALSE(gm.battle->miniMap->activeSelf()) << "not left under the result page";
}

TEST(MatchSceneTest, TheBattleCountsTheSnakesAliveDownAsComputerSnakesDie) {
  GameSceneWorld w(MatchKind::Battle);
  w.seconds(0.2);
  GameManagerWrendle& gm = w.gm();
  gm.isEnableCollisions = true;
  std::vector<Snake*> snakes = w.computerSnakes();
  // Taken from the list instead of a fixed number, because only part of the field has arrived
  // after 0.2 seconds.
  const int alive = static_cast<int>(gm.playersListLB.size());
  ASSERT_EQ(gm.battle->totalSnakesTxt->text(), "Alive : " + std::to_string(alive));
  for (int i = 0; i < 3; ++i) {
    snakes[static_cast<std::size_t>(i)]->DeathRoutine();
    // Read straight after the death with no frame run in between, so the text must change within
    // DeathRoutine itself: alive - 1, then - 2, then - 3.
    EXPECT_EQ(gm.battle->totalSnakesTxt->text(), "Alive : " + std::to_string(alive - 1 - i));
  }
  // A kill by the player shows at once, though the death itself is told first.
  snakes[3]->DeathRoutine();
  // The kill is announced after the death, in the order the comment above gives. The kill count
  // must appear on this call, while the number alive already fell with the death and must not fall
  // twice.
  gm.killedByPlayer.invoke(*snakes[3]);
  EXPECT_EQ(gm.battle->totalSnakeKillsTxt->text(), "Kills : 1");
  EXPECT_EQ(gm.battle->totalSnakesTxt->text(), "Alive : " + std::to_string(alive - 4));
  Snake::player->DeathRoutine();
  EXPECT_EQ(gm.battle->totalSnakesTxt->text(), "Alive : " + std::to_string(alive - 4))
      << "the player's death leaves it";
  // The end step counts again: the late arrivals of the field, and the player still among them.
  w.seconds(1.2);
  EXPECT_TRUE(gm.IsOpenResultPageCalled);
  // Snakes kept arriving during the wait, so the figure is compared with the list as it stands now
  // and not with the earlier count.
  EXPECT_EQ(gm.battle->totalSnakesTxt->text(), "Alive : " + std::to_string(gm.playersListLB.size()));
  EXPECT_TRUE(std::any_of(gm.playersListLB.begin(), gm.playersListLB.end(),
                          [](const platform::Ref<GameObject>& r) { return r.get() == &Snake::player->gameObject(); }));
}

TEST(MatchSceneTest, ThePausePopupAsksWhileTheMatchGoesOn) {
  GameSceneWorld w(MatchKind::Endless);
  w.seconds(2.0);
  GameManagerWrendle& gm = w.gm();
  gm.IsEnableWatchVideoToResume = true;  // a match with the continue offer
  auto& ui = w.engine.module<platform::UiModule>();

  // No: the popup closes and the match has been running all along.
  gm.pauseClick();
  EXPECT_TRUE(gm.pause->pausePop->activeSelf());
  EXPECT_FLOAT_EQ(platform::Time::timeScale(), 1.0f);
  // The popup does not stop the clock: a snake that travels more than 3 units in the next second
  // proves that play goes on behind it.
  const Vector3 before = Snake::player->SnakeHead->transform().position();
  w.seconds(1.0);
  EXPECT_GT((Snake::player->SnakeHead->transform().position() - before).magnitude(), 3.0f);
  gm.pauseNoClick();
  w.seconds(0.5);
  EXPECT_FALSE(gm.pause->pausePop->activeSelf());
  EXPECT_FALSE(gm.IsOpenResultPageCalled);

  // The back key opens the popup while none is open, and closes it again half a second later.
  ui.back();
  EXPECT_TRUE(gm.pause->pausePop->activeSelf());
  w.seconds(0.2);
  ui.back();
  EXPECT_TRUE(gm.pause->pausePop->activeSelf()) << "the key that opened it cannot close it at once";
  w.seconds(0.4);
  ui.back();
  w.seconds(0.5);
  EXPECT_FALSE(gm.pause->pausePop->activeSelf());
  EXPECT_FALSE(gm.IsOpenResultPageCalled);

  // Not while the player is blasted (the continue offer or the revival after it).
  gm.isPlayerBlasted = true;
  ui.back();
  EXPECT_FALSE(gm.pause->pausePop->activeSelf());
  gm.isPlayerBlasted = false;

  // Yes: the match ends at once, without the continue offer this match has.
  gm.pauseClick();
  w.seconds(0.6);
  // Everything checked next must already hold when this call returns, with no frame run: the
  // result page does not wait out the delay that follows an ordinary death.
  gm.pauseYesClick();
  EXPECT_TRUE(gm.IsPauseYesClicked);
  EXPECT_TRUE(gm.IsOpenResultPageCalled);
  EXPECT_TRUE(gm.isPlayerBlasted);
  EXPECT_FALSE(Snake::player->gameObject().activeSelf());
  EXPECT_FALSE(Snake::player->dieing) << "taken out of play, not killed: no continue offer";
  EXPECT_FALSE(gm.pause->pauseBtn->activeSelf());
  // The popup must stay closed although the back key opened it earlier in this test; by now the
  // match is over.
  ui.back();
  w.seconds(0.5);
  EXPECT_FALSE(gm.pause->pausePop->activeSelf()) << "the back key no longer pauses an ended match";
  ASSERT_TRUE(ResultPage::mee);
  EXPECT_TRUE(ResultPage::mee->gameObject().activeSelf()) << "the result page, at once";
  ASSERT_TRUE(ResumePage::instance);
  EXPECT_FALSE(ResumePage::instance->gameObject().activeSelf()) << "and no continue offer";
}

TEST(MatchSceneTest, AScreenshotIsTheFinishedFrameAtScreenSize) {
  // The only test here that needs real pixels, hence the software renderer with its screen of 640
  // x 360.
  GameSceneWorld w(MatchKind::Online, 3, true);
  w.seconds(1.2);
  GameManagerWrendle& gm = w.gm();
  gm.captureScreenShot();
  EXPECT_FALSE(gm.screenshots->capturedTexture) << "taken once the frame is drawn";
  // One single frame: enough for the capture to be taken, and no more, so the renderer still holds
  // the same picture for the comparison below.
  w.seconds(kFrame);
  ASSERT_TRUE(gm.screenshots->capturedTexture);
  const platform::Texture& shot = *gm.screenshots->capturedTexture;
  ASSERT_EQ(shot.width(), 640);
  ASSERT_EQ(shot.height(), 360);
  // The back end still holds the frame the capture was taken from.
  const platform::RgbImage frame = platform::captureScreen();
  ASSERT_EQ(frame.width, 640);
  int differing = 0;
  // Samples every seventh pixel in both directions, 52 rows of 92, and counts the differences so
  // that a mismatch gives one failure instead of thousands.
  for (int y = 0; y < 360; y += 7)
    for (int x = 0; x < 640; x += 7) {
      const std::uint8_t* want = frame.at(x, y);
      // The texture holds four bytes a pixel in rows of 640. Pixel (7, 7) starts at byte (7 * 640
      // + 7) * 4 = 17948.
      const std::uint8_t* got = shot.data() + (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4;
      // The captured frame has no alpha, so the texture's fourth byte is checked on its own and
      // must be fully opaque.
      differing += got[0] != want[0] || got[1] != want[1] || got[2] != want[2] || got[3] != 255;
    }
  EXPECT_EQ(differing, 0);
  // And the picture shows beside the button for a moment.
  EXPECT_TRUE(gm.screenshots->capturedScreenshot->activeSelf());
  auto* picture = gm.screenshots->capturedScreenshot->getComponentInChildren<platform::Image>(true);
  ASSERT_NE(picture, nullptr);
  ASSERT_TRUE(picture->sprite);
  // The picture shows the very texture that was captured, not a copy of it.
  EXPECT_EQ(picture->sprite->texture, gm.screenshots->capturedTexture);
  w.seconds(3.0);
  EXPECT_FALSE(gm.screenshots->capturedScreenshot->activeSelf());
}

// ---- the autopilot ----------------------------------------------------------------------------

TEST(MatchSceneTest, TheAutopilotFeedsThePlayersSnakeThroughTheJoystickAxes) {
  GameSceneWorld w(MatchKind::Endless, 8);
  w.engine.createObject("Autopilot").addComponent<Autopilot>();
  float largest = 0.0f;
  bool sprinted = false;
  // Forty seconds of play in single frames, so that the axes and the sprint button are read after
  // each one and a short press is not missed.
  for (int i = 0; i < 40 * 60; ++i) {
    w.seconds(kFrame);
    // Keeps the strongest deflection seen on either axis. The lower bound below shows that the
    // pilot steered at all; the upper one holds it to 0.1, with a hair's allowance for float
    // rounding.
    largest = std::max(
        {largest, std::fabs(platform::Input::getAxis("Horizontal")), std::fabs(platform::Input::getAxis("Vertical"))});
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
  GameEngine engine;
  (void)engine.module<platform::InputModule>();
  platform::Random::seed(4);
  registerSnakeLayers();
  auto& population = engine.createObject("Population").addComponent<Population>();
  population.RangeX = 400.0f;
  // Keeps the population from adding snakes of its own, so the two spawned below are all the pilot
  // has to consider.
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
  // A quarter turn about the vertical lays the other snake's body across the player's +z path.
  other.SnakeHead->transform().setRotation(platform::Quaternion::euler(0.0f, 90.0f, 0.0f));
  auto& pilot = engine.createObject("Autopilot").addComponent<Autopilot>();
  engine.runFrames(3, kFrame);
  ASSERT_EQ(Snake::player.get(), &player);
  // Negative x is the player's left. The heading is what the pilot has decided; the axis checked
  // next shows that the decision also reaches the input the snake is steered by.
  EXPECT_LT(pilot.heading().x, -0.2f) << "away from the body on the right";
  EXPECT_LT(platform::Input::getAxis("Horizontal"), 0.0f);

  // Without the other snake, a pellet on the right draws it there.
  engine.destroy(other.gameObject());
  GameObject& pellet = engine.createObject("pellet");
  // Built by hand instead of by a food manager: the tag, a position and a sphere collider are
  // enough for the pilot to go for it.
  pellet.setTag("Food");
  pellet.transform().setPosition({15.0f, 0.0f, 5.0f});
  pellet.addComponent<platform::SphereCollider>().setRadius(1.0f);
  engine.runFrames(3, kFrame);
  // The straight line from the origin to (15, 0, 5) has an x part of about 0.95, so 0.5 asks for a
  // clear turn to the right without demanding a perfect aim.
  EXPECT_GT(pilot.heading().x, 0.5f);
  EXPECT_GT(platform::Input::getAxis("Horizontal"), 0.0f);
}

}  // namespace
