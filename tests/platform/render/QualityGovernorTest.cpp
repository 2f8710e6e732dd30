#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/QualityGovernor.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

constexpr double kBudget = 1.0 / 60.0;

// Feeds `seconds` of frames each taking `frame` seconds; returns the cap after each second.
std::vector<int> feed(QualityGovernor& g, double seconds, double frame) {
  std::vector<int> caps;
  double t = 0.0, nextMark = 1.0;
  while (t < seconds - 1e-9) {
    g.frame(frame);
    t += std::max(frame, kBudget);
    if (t >= nextMark - 1e-9) {
      caps.push_back(g.cap());
      nextMark += 1.0;
    }
  }
  return caps;
}

TEST(QualityGovernorTest, StepsDownWhileFramesStayLateAndBackUpWhenThereIsRoom) {
  QualityGovernor g(3);
  EXPECT_EQ(g.cap(), 2);
  // 25 ms frames: late. Two late windows a step, so 2 -> 1 after 2 s and 1 -> 0 after 4 s.
  const std::vector<int> down = feed(g, 5.0, 0.025);
  EXPECT_EQ(down.front(), 2);
  EXPECT_EQ(down.back(), 0);
  EXPECT_EQ(g.stepsDown(), 2);
  // 6 ms frames: room. Level 1 was left 3 s ago; its retry waits 10 s in all.
  const std::vector<int> up = feed(g, 30.0, 0.006);
  EXPECT_EQ(up[3], 0);      // not yet
  EXPECT_EQ(up.back(), 2);  // both levels back
  EXPECT_EQ(g.stepsUp(), 2);
  EXPECT_EQ(g.cap(), 2);
}

TEST(QualityGovernorTest, OneSlowFrameChangesNothing) {
  QualityGovernor g(3);
  feed(g, 3.0, 0.008);
  g.frame(0.35);  // a scene load
  feed(g, 3.0, 0.008);
  EXPECT_EQ(g.cap(), 2);
  EXPECT_EQ(g.stepsDown(), 0);
}

TEST(QualityGovernorTest, ALevelThatFailsAgainWaitsTwiceAsLongAndVsyncStillRetries) {
  QualityGovernor g(3);
  feed(g, 3.0, 0.03);
  ASSERT_EQ(g.cap(), 1);
  // Frames that just make their budget, as under vsync: never room, but no late window either.
  // The level above is tried after twice its wait (2 x 10 s).
  std::vector<int> calm = feed(g, 21.0, kBudget);
  EXPECT_EQ(calm[15], 1);
  EXPECT_EQ(g.cap(), 2);
  // It fails again: down, and now it waits 20 s (40 s without room).
  feed(g, 3.0, 0.03);
  ASSERT_EQ(g.cap(), 1);
  calm = feed(g, 30.0, 0.006);
  EXPECT_EQ(calm[15], 1);  // 10 s would have been enough the first time
  EXPECT_EQ(g.cap(), 2);   // room for 3 windows and 20 s gone
}

TEST(QualityGovernorTest, DrawnLevelIsThePinOrTheAskedLevelUnderTheCap) {
  platform::EngineWithModules engine;
  auto& render = engine.module<RenderModule>();
  const int fps = Time::targetFrameRate();
  Time::setTargetFrameRate(60);
  render.setQualityLevel(2);
  for (int i = 0; i < 300; ++i) render.noteFrameTime(0.03);
  EXPECT_EQ(render.qualityLevel(), 2);  // what the game asked is kept
  EXPECT_LT(render.drawQualityLevel(), 2);
  const int capped = render.drawQualityLevel();
  render.setQualityLevel(0);
  EXPECT_EQ(render.drawQualityLevel(), 0);  // below the cap the game decides
  render.setQualityLevel(2);
  EXPECT_EQ(render.drawQualityLevel(), capped);
  render.pinQualityLevel(2);
  EXPECT_EQ(render.drawQualityLevel(), 2);  // a pin wins over the governor
  render.pinQualityLevel(0);
  render.setQualityLevel(2);
  EXPECT_EQ(render.drawQualityLevel(), 0);
  EXPECT_EQ(render.qualityPin(), 0);
  render.pinQualityLevel(-1);
  EXPECT_EQ(render.qualityPin(), -1);
  EXPECT_EQ(render.drawQualityLevel(), capped);
  Time::setTargetFrameRate(fps);
}

}  // namespace
