// The booster: charge drain and refill per frame, the sprint multiplier and the booster sound.
#include <gtest/gtest.h>

#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "support/SnakeTestWorld.h"

using platform::Vector3;

namespace {

// Fixture with a grown player's snake and a booster sound. The sound is handed to the match before
// the snake is spawned, and growing the snake already runs frames that refill the charge, so tests
// that need an exact charge set it themselves.
class SnakeSprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.engine.module<platform::AudioModule>();
    platform::GameObject& o = w.engine.createObject("booster");
    platform::AudioSourceSettings settings;
    settings.clip = platform::AudioClip::create("boost", std::vector<float>(44100, 0.1f));
    // Looping keeps the end of the clip from reading as a stopped sound, and with playOnAwake off
    // isPlaying turns true only when the sprint starts it.
    settings.loop = true;
    settings.playOnAwake = false;
    sound = &o.addComponent<platform::AudioSource>(settings);
    w.match->playerBoosterSound = sound;
    s = &w.spawn(true);
    w.grow(*s);
  }
  // Frames of holding until the multiplier drops to 1 (bounded).
  int sprintFrames() {
    int n = 0;
    // The frame in which the multiplier drops is not counted. If the charge did not drain, the
    // bound would end the loop and return 2000 instead of hanging the test.
    for (int i = 0; i < 2000; ++i) {
      w.frames(1);
      if (s->speedMultiplier == 1) break;
      ++n;
    }
    return n;
  }
  SnakeTestWorld w;
  platform::AudioSource* sound = nullptr;
  Snake* s = nullptr;
};

TEST_F(SnakeSprintTest, NewSnakeStartsEmptyAndTemplateGivesMultiplierTwo) {
  EXPECT_EQ(s->originalSpeedMultiplier, 2);
  EXPECT_EQ(s->speedMultiplier, 1);
  EXPECT_NEAR(s->spintFillerCount, 0.001 * 10, 1e-9);  // refilled during the 10 growth frames
}

// Each sprinting frame drains 0.002, so a full charge lasts 1.0 / 0.002 = 500 frames.
TEST_F(SnakeSprintTest, FullChargeSprintsFiveHundredFramesThenHoldingEmptyGivesNothing) {
  s->spintFillerCount = 1.0;
  w.hold("Jump", true);
  EXPECT_EQ(sprintFrames(), 500);
  // The last drain may overshoot zero, through rounding, by less than one step of 0.002.
  EXPECT_LE(s->spintFillerCount, 0.0);
  EXPECT_GT(s->spintFillerCount, -0.002);
  const double empty = s->spintFillerCount;
  w.frames(100);  // held and empty: no sprint, no refill
  EXPECT_EQ(s->speedMultiplier, 1);
  EXPECT_EQ(s->spintFillerCount, empty);
  EXPECT_FALSE(sound->isPlaying());
}

// 250 frames add 0.25 and 750 more reach 1.0; without the cap the last 50 would carry the charge
// to 1.05.
TEST_F(SnakeSprintTest, ReleaseRefillsAThousandthPerFrameUpToFull) {
  s->spintFillerCount = 0.0;
  w.frames(250);
  EXPECT_NEAR(s->spintFillerCount, 0.25, 1e-9);
  w.frames(750);
  EXPECT_NEAR(s->spintFillerCount, 1.0, 1e-9);
  w.frames(50);
  EXPECT_NEAR(s->spintFillerCount, 1.0, 1e-9);  // stops at full
}

TEST_F(SnakeSprintTest, SoundStartsWithTheSprintAndStopsOnReleaseOrEmpty) {
  s->spintFillerCount = 0.5;
  w.hold("Jump", true);
  w.frames(1);
  EXPECT_EQ(s->speedMultiplier, 2);
  EXPECT_TRUE(sound->isPlaying());
  w.frames(10);
  EXPECT_TRUE(sound->isPlaying());
  // 1 + 10 held frames drain 0.022, leaving 0.478. The release frame already refills, giving
  // 0.479.
  EXPECT_NEAR(s->spintFillerCount, 0.5 - 11 * 0.002, 1e-9);
  w.hold("Jump", false);
  w.frames(1);
  EXPECT_EQ(s->speedMultiplier, 1);
  EXPECT_FALSE(sound->isPlaying());
  EXPECT_NEAR(s->spintFillerCount, 0.5 - 11 * 0.002 + 0.001, 1e-9);

  // Enough for two steps of 0.002: two frames sprint, and the third finds the charge empty and
  // stops the sound.
  s->spintFillerCount = 0.004;
  w.hold("Jump", true);
  w.frames(2);
  EXPECT_TRUE(sound->isPlaying());
  w.frames(1);  // empty now
  EXPECT_EQ(s->speedMultiplier, 1);
  EXPECT_FALSE(sound->isPlaying());
}

TEST_F(SnakeSprintTest, FillBarShowsTheChargeClamped) {
  auto& bar = w.engine.createObject("boosterFillBar").addComponent<platform::Image>();
  w.match->boosterFillBar = &bar;
  s->spintFillerCount = 0.5;
  // Ten refills raise 0.5 to 0.51, then five drains of 0.002 bring it back to 0.50.
  w.frames(10);
  EXPECT_NEAR(bar.fillAmount(), 0.51f, 1e-6f);
  w.hold("Jump", true);
  w.frames(5);
  EXPECT_NEAR(bar.fillAmount(), 0.50f, 1e-6f);
  // One drain takes 0.001 to -0.001: the charge itself may go negative, while the bar shows 0.
  s->spintFillerCount = 0.001;
  w.frames(1);
  EXPECT_LT(s->spintFillerCount, 0.0);
  EXPECT_EQ(bar.fillAmount(), 0.0f);
}

TEST_F(SnakeSprintTest, HeadAndBodySpeedUpTogether) {
  s->spintFillerCount = 1.0;
  w.frames(60);
  const auto& head = s->SnakeHead->transform();
  float z = head.position().z;
  w.frames(1);
  const float walk = head.position().z - z;
  w.hold("Jump", true);
  // This frame brings the sprint into effect, so the frame measured afterwards is at sprint speed
  // for head and body alike.
  w.frames(1);
  z = head.position().z;
  std::vector<Vector3> body;
  for (auto* t : s->snakePieces) body.push_back(t->localPosition());
  w.frames(1);
  EXPECT_NEAR(head.position().z - z, 2.0f * walk, 1e-4f);
  // Segments may cover different distances in a frame, so the fastest one is compared with twice
  // the walking step.
  float fastest = 0.0f;
  for (std::size_t i = 1; i < body.size(); ++i)
    fastest = std::max(fastest, (s->snakePieces[i]->localPosition() - body[i]).magnitude());
  EXPECT_NEAR(fastest, 2.0f * walk, 1e-4f);
  EXPECT_EQ(s->points, 250);  // sprinting costs only the charge
}

TEST(ComputerSprintTest, AiSprintUsesTheTemplateMultiplier) {
  // A multiplier of 1 shows that sprinting then changes nothing: the head covers 5 / 60, about
  // 0.083 units a frame, against about 0.167 with 2.
  for (int multiplier : {2, 1}) {
    SnakeTestWorld w;
    SnakeTemplateSettings t;
    t.sprintMultiplier = multiplier;
    Snake& s = spawnSnake(w.engine, t);
    w.frames(30);
    s.aiModule->sprint = true;
    w.frames(1);
    EXPECT_EQ(s.speedMultiplier, multiplier);
    const platform::Vector3 at = s.SnakeHead->transform().position();
    w.frames(1);
    EXPECT_NEAR((s.SnakeHead->transform().position() - at).magnitude(), 5.0f / 60.0f * static_cast<float>(multiplier),
                1e-4f);
    s.aiModule->sprint = false;
    w.frames(1);
    EXPECT_EQ(s.speedMultiplier, 1);
  }
}

}  // namespace
