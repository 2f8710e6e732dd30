/*
 * Checks when delayed calls and coroutine waits run relative to engine frames. A test builds an
 * Engine, adds an empty Host component to an object, schedules work through that host and then
 * advances the frames by hand. Callbacks and routines report through locals they hold by
 * reference, so the assertions between runs see what has happened so far. The frame number is
 * zero-based: work done in the first frame sees 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

struct Host : Component {};

// Frames at 60 fps until the first call fires, for each time scale.
struct ScaleCase {
  float scale;
  int invokeFrame;   // -1: never within the run
  int routineFrame;  // -1: never within the run
};

class ScheduleScaleTest : public ::testing::TestWithParam<ScaleCase> {};

Routine waitThenMark(float seconds, int& markFrame) {
  co_await wait(seconds);
  markFrame = static_cast<int>(Time::frameCount());
}

TEST_P(ScheduleScaleTest, InvokeAndWaitFollowScaledTime) {
  const ScaleCase c = GetParam();
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  Time::setTimeScale(c.scale);
  int invokedAt = -1, waitedAt = -1;
  host.invoke("mark", 0.5f, [&] { invokedAt = static_cast<int>(Time::frameCount()); });
  host.startCoroutine(waitThenMark(0.5f, waitedAt));
  engine.runFrames(120, 1.0 / 64.0);  // exact binary steps: 0.5 s is 32 frames at scale 1
  EXPECT_EQ(invokedAt, c.invokeFrame);
  EXPECT_EQ(waitedAt, c.routineFrame);
}

// Half a second is 32 steps of 1/64 s, so at scale 1 both fire in the 32nd frame, whose zero-based
// number is 31. Scale 0.5 doubles that to 64 frames and number 63. At scale 0 scaled time stands
// still, so both results keep their initial -1.
INSTANTIATE_TEST_SUITE_P(TimeScales, ScheduleScaleTest,
                         ::testing::Values(ScaleCase{1.0f, 31, 31}, ScaleCase{0.5f, 63, 63}, ScaleCase{0.0f, -1, -1}));

TEST(ScheduleTest, RepeatingCallFiresOncePerFrameAtMostAndCancelsFromInsideItself) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  int calls = 0;
  // The third call cancels the series from inside its own callback, so the scheduler must cope
  // with losing the entry it is running.
  host.invokeRepeating("tick", 0.1f, 0.1f, [&] {
    if (++calls == 3) host.cancelInvoke("tick");
  });
  EXPECT_TRUE(host.isInvoking("tick"));
  engine.tick(1.0);  // one long frame (clamped to 1/3 s): the call is due several times, fires once
  EXPECT_EQ(calls, 1);
  engine.runFrames(30, 0.1);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(host.isInvoking("tick"));
}

TEST(ScheduleTest, CancelByNameLeavesOtherNamesAndDestroyCancelsAll) {
  Engine engine;
  GameObject& o = engine.createObject("h");
  Host& host = o.addComponent<Host>();
  int a = 0, b = 0;
  host.invoke("a", 0.1f, [&] { ++a; });
  host.invoke("a", 0.2f, [&] { ++a; });
  host.invoke("b", 0.1f, [&] { ++b; });
  host.cancelInvoke("a");
  engine.runFrames(20);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  host.invoke("b", 0.1f, [&] { ++b; });
  // The second b is still pending here; it goes with its object, so the count stays at 1.
  engine.destroy(o);
  engine.runFrames(20);
  EXPECT_EQ(b, 1);
}

TEST(ScheduleTest, LongNamesAndNamesNeverScheduledAreTreatedAlike) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  int calls = 0;
  std::string name = "hideCapturedScreenshotLater";  // a heap string: the scheduler keeps its own copy
  host.invoke(name.c_str(), 0.1f, [&] { ++calls; });
  // Overwrites the characters in place, same length, so a scheduler that kept only the pointer
  // would now compare against x's.
  name.assign(name.size(), 'x');
  EXPECT_TRUE(host.isInvoking("hideCapturedScreenshotLater"));
  EXPECT_FALSE(host.isInvoking("neverScheduledAnywhere"));
  host.cancelInvoke("neverScheduledAnywhere");
  engine.runFrames(10);
  EXPECT_EQ(calls, 1);
  host.invoke("hideCapturedScreenshotLater", 0.1f, [&] { ++calls; });
  host.cancelInvoke("hideCapturedScreenshotLater");
  engine.runFrames(10);
  EXPECT_EQ(calls, 1);
}

Routine recordSteps(std::vector<std::string>& log) {
  log.push_back("begin");
  // Awaited before any frame has run, this resumes within frame 0; the end-of-frame wait then
  // resumes later in that same frame, which gives next:0 and eof:0.
  co_await nextFrame();
  log.push_back("next:" + std::to_string(Time::frameCount()));
  co_await endOfFrame();
  log.push_back("eof:" + std::to_string(Time::frameCount()));
  co_await wait(0.1f);
  log.push_back("waited");
}

TEST(RoutineTest, RunsSynchronouslyToFirstWaitThenResumesBetweenFrames) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  std::vector<std::string> log;
  host.startCoroutine(recordSteps(log));
  EXPECT_EQ(log, std::vector<std::string>{"begin"});
  engine.runFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "next:0", "eof:0"}));
  engine.runFrames(10);
  EXPECT_EQ(log.back(), "waited");
}

Routine child(std::vector<int>& log) {
  log.push_back(1);
  co_await wait(0.05f);
  log.push_back(2);
}

Routine parent(std::vector<int>& log) {
  log.push_back(0);
  // Starts the child at once, up to its own wait, so the log holds 0 and 1 before any frame runs;
  // 3 follows only after the child has finished.
  co_await child(log);
  log.push_back(3);
}

TEST(RoutineTest, AFinishedRoutinesFrameServesTheNextOneOfItsSize) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  std::vector<int> log;
  host.startCoroutine(child(log));
  engine.runFrames(10);
  // The count is read without an engine, so it is compared with this snapshot, not with a fixed
  // number. The check that it is at least 1 also keeps the unsigned spare - 1 from wrapping.
  const std::size_t spare = RoutineFrames::spareCount();
  ASSERT_GE(spare, 1u) << "the finished frame waits for reuse";
  host.startCoroutine(child(log));
  EXPECT_EQ(RoutineFrames::spareCount(), spare - 1) << "taken again, not allocated";
  engine.runFrames(10);
  EXPECT_EQ(RoutineFrames::spareCount(), spare);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 1, 2}));
}

TEST(RoutineTest, AwaitingAnotherRoutineResumesWhenItFinishes) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  std::vector<int> log;
  host.startCoroutine(parent(log));
  EXPECT_EQ(log, (std::vector<int>{0, 1}));
  engine.runFrames(10);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(engine.routines().activeCount(), 0u);
}

// Lives as a local inside a routine, so its destructor shows when the coroutine frame is
// destroyed, even if the body never resumes.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

Routine longWait(bool& resumed, int& destroyed) {
  Guard g{&destroyed};
  co_await wait(0.5f);
  resumed = true;
}

TEST(RoutineTest, DeactivatingTheObjectMidWaitStopsTheRoutineForGood) {
  Engine engine;
  GameObject& o = engine.createObject("h");
  Host& host = o.addComponent<Host>();
  bool resumed = false;
  int destroyed = 0;
  host.startCoroutine(longWait(resumed, destroyed));
  engine.runFrames(5);
  o.setActive(false);
  EXPECT_EQ(destroyed, 1);  // the frame is released at once
  o.setActive(true);
  engine.runFrames(60);
  EXPECT_FALSE(resumed);
  // Starting on an inactive object fails.
  o.setActive(false);
  EXPECT_FALSE(host.startCoroutine(longWait(resumed, destroyed)));
}

Routine deactivateSelf(GameObject& o, bool& after) {
  co_await nextFrame();
  o.setActive(false);  // stops this very routine once it suspends
  // The body is still executing after setActive, so its frame cannot be destroyed until it reaches
  // this suspension; after therefore stays false.
  co_await nextFrame();
  after = true;
}

TEST(RoutineTest, RoutineThatDeactivatesItsOwnObjectStopsSafely) {
  Engine engine;
  GameObject& o = engine.createObject("h");
  Host& host = o.addComponent<Host>();
  bool after = false;
  host.startCoroutine(deactivateSelf(o, after));
  engine.runFrames(5);
  EXPECT_FALSE(after);
  EXPECT_EQ(engine.routines().activeCount(), 0u);
}

TEST(RoutineTest, ReusedWaitObjectAndTimeScaleZeroFreezeTimedWaitsButNotNextFrame) {
  Engine engine;
  Host& host = engine.createObject("h").addComponent<Host>();
  int timed = 0, frames = 0;
  // A lambda coroutine reads its captures through the closure object, not from its own frame, so
  // both lambdas are named locals that stay alive during the runs below; calling a temporary would
  // leave dangling captures.
  auto timedLoop = [&]() -> Routine {
    // One wait object is awaited again and again; each co_await has to start a fresh 0.1 s.
    WaitForSeconds w{0.1f};
    for (;;) {
      co_await w;
      ++timed;
    }
  };
  auto frameLoop = [&]() -> Routine {
    for (;;) {
      co_await nextFrame();
      ++frames;
    }
  };
  host.startCoroutine(timedLoop());
  host.startCoroutine(frameLoop());
  Time::setTimeScale(0.0f);
  engine.runFrames(30);
  EXPECT_EQ(timed, 0);
  EXPECT_EQ(frames, 30);
  Time::setTimeScale(1.0f);
  engine.runFrames(30);
  EXPECT_GE(timed, 4);
}

}  // namespace
