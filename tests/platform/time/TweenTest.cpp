/*
 * Checks the easing curves against fixed numbers and symmetry rules, then drives tweens through a
 * real engine one frame at a time. The easing tests call evaluate() directly and need no engine.
 * The tween tests share a fixture whose step() counts a frame and ticks the engine; callbacks
 * record that count, so a test can say in which frame a tween updated or completed. With the
 * default step of 0.25 s, expected values can be worked out by hand and compared exactly. A tween
 * has to be made before the step that should first advance it.
 */
#include "platform/time/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Colorable.h"
#include "platform/core/Engine.h"
#include "platform/time/Easing.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

// ---- Easing -----------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  // Progress through the curve: 0 is the start and 1 the end.
  float r;
  // Not confined to 0..1, because the back, elastic and spring curves pass beyond their ends.
  float expected;
};

TEST(EasingTest, MatchesReferenceTable) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.0f, 0.0f},
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::Linear, 0.75f, 0.75f},
      {Ease::Linear, 1.0f, 1.0f},
      {Ease::EaseOutQuad, 0.0f, 0.0f},
      {Ease::EaseOutQuad, 0.25f, 0.4375f},
      {Ease::EaseOutQuad, 0.5f, 0.75f},
      {Ease::EaseOutQuad, 0.75f, 0.9375f},
      {Ease::EaseOutQuad, 1.0f, 1.0f},
      {Ease::EaseInBack, 0.0f, 0.0f},
      {Ease::EaseInBack, 0.25f, -0.06414f},
      {Ease::EaseInBack, 0.5f, -0.08770f},
      {Ease::EaseInBack, 0.75f, 0.18259f},
      {Ease::EaseInBack, 1.0f, 1.0f},
      {Ease::EaseOutBounce, 0.0f, 0.0f},
      {Ease::EaseOutBounce, 0.25f, 0.47266f},
      {Ease::EaseOutBounce, 0.5f, 0.76562f},
      {Ease::EaseOutBounce, 0.75f, 0.97266f},
      {Ease::EaseOutBounce, 1.0f, 1.0f},
      {Ease::Spring, 0.0f, 0.0f},
      {Ease::Spring, 0.25f, 0.66334f},
      {Ease::Spring, 0.5f, 1.05102f},
      {Ease::Spring, 0.75f, 0.98635f},
      {Ease::Spring, 1.0f, 1.0f},
      // The rest of the standard set at the midpoint (and a quarter where the midpoint is trivial).
      {Ease::EaseInQuad, 0.5f, 0.25f},
      {Ease::EaseInCubic, 0.5f, 0.125f},
      {Ease::EaseOutCubic, 0.5f, 0.875f},
      {Ease::EaseInQuart, 0.5f, 0.0625f},
      {Ease::EaseOutQuart, 0.5f, 0.9375f},
      {Ease::EaseInQuint, 0.5f, 0.03125f},
      {Ease::EaseOutQuint, 0.5f, 0.96875f},
      {Ease::EaseInSine, 0.5f, 0.29289f},
      {Ease::EaseOutSine, 0.5f, 0.70711f},
      {Ease::EaseInExpo, 0.5f, 0.03125f},
      {Ease::EaseOutExpo, 0.5f, 0.96875f},
      {Ease::EaseInCirc, 0.5f, 0.13397f},
      {Ease::EaseOutCirc, 0.5f, 0.86603f},
      {Ease::EaseOutBack, 0.5f, 1.08770f},
      {Ease::EaseInBounce, 0.5f, 0.234375f},
      {Ease::EaseOutElastic, 0.5f, 1.015625f},
      {Ease::EaseInElastic, 0.5f, -0.015625f},
      {Ease::EaseInOutQuad, 0.25f, 0.125f},
      {Ease::EaseInOutCubic, 0.25f, 0.0625f},
      {Ease::EaseInOutBack, 0.25f, -0.09968f},
      {Ease::EaseInOutBounce, 0.25f, 0.1171875f},
  };
  // The table is rounded to five decimals, which costs up to 5e-6 (0.765625 is listed as 0.76562),
  // so the tolerance of 1e-5 leaves room for that and for float error.
  for (const EaseCase& c : cases)
    EXPECT_NEAR(evaluate(c.ease, c.r), c.expected, 1e-5f) << easeName(c.ease) << " at " << c.r;
}

// Uses EXPECT_EQ, not EXPECT_NEAR: a tween must land on its target without a residue, so progress
// 0 and 1 have to give exactly 0 and 1. Progress outside the range gives the nearer end.
TEST(EasingTest, EveryCurveHitsItsEndsExactlyAndClampsOutside) {
  for (int i = 0; i < kEaseCount; ++i) {
    // The cast relies on the Ease values running from 0 to kEaseCount - 1 without gaps; a curve
    // added inside that range is covered here without further work.
    const Ease e = static_cast<Ease>(i);
    EXPECT_EQ(evaluate(e, 0.0f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, 1.0f), 1.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, -0.5f), 0.0f) << easeName(e);
    EXPECT_EQ(evaluate(e, 1.5f), 1.0f) << easeName(e);
  }
}

// In, out and in-out of one family are one curve mirrored and halved.
TEST(EasingTest, FamiliesAreMirrorImages) {
  struct Family {
    Ease in, out, inOut;
  };
  // Back is missing from this list and is compared further down, in against out only.
  const Family families[] = {
      {Ease::EaseInQuad, Ease::EaseOutQuad, Ease::EaseInOutQuad},
      {Ease::EaseInCubic, Ease::EaseOutCubic, Ease::EaseInOutCubic},
      {Ease::EaseInQuart, Ease::EaseOutQuart, Ease::EaseInOutQuart},
      {Ease::EaseInQuint, Ease::EaseOutQuint, Ease::EaseInOutQuint},
      {Ease::EaseInSine, Ease::EaseOutSine, Ease::EaseInOutSine},
      {Ease::EaseInExpo, Ease::EaseOutExpo, Ease::EaseInOutExpo},
      {Ease::EaseInCirc, Ease::EaseOutCirc, Ease::EaseInOutCirc},
      {Ease::EaseInBounce, Ease::EaseOutBounce, Ease::EaseInOutBounce},
      {Ease::EaseInElastic, Ease::EaseOutElastic, Ease::EaseInOutElastic},
  };
  for (const Family& f : families) {
    // Samples 0.05, 0.15 and so on up to 0.95. They step over 0.5, which is why the midpoint has
    // its own check after the loop.
    for (float r = 0.05f; r < 1.0f; r += 0.1f) {
      // Mirroring means in(r) = 1 - out(1 - r). For bounce at 0.5 the reference table gives
      // 0.234375 for in and 0.765625 for out, which add up to 1.
      EXPECT_NEAR(evaluate(f.in, r), 1.0f - evaluate(f.out, 1.0f - r), 2e-5f) << easeName(f.in) << " at " << r;
      EXPECT_NEAR(evaluate(f.inOut, r), 1.0f - evaluate(f.inOut, 1.0f - r), 2e-5f) << easeName(f.inOut) << " at " << r;
    }
    EXPECT_NEAR(evaluate(f.inOut, 0.5f), 0.5f, 1e-6f) << easeName(f.inOut);
  }
  for (float r = 0.05f; r < 1.0f; r += 0.1f) {
    EXPECT_NEAR(evaluate(Ease::EaseInBack, r), 1.0f - evaluate(Ease::EaseOutBack, 1.0f - r), 2e-5f) << r;
    // In-out curves run the in curve over the first half, at half height (except back/elastic,
    // which use stronger constants there).
    if (r < 0.5f) {
      // At r = 0.25 the in curve would give 0.5^3 = 0.125, and half of that is the 0.0625 in the
      // reference table. The r < 0.5 condition keeps 2 * r inside the curve's range.
      EXPECT_NEAR(evaluate(Ease::EaseInOutCubic, r), evaluate(Ease::EaseInCubic, 2 * r) / 2, 1e-6f) << r;
    }
  }
}

// Finds the highest point by sampling 1001 evenly spaced values. The strict comparison keeps the
// first of equal samples. The position gets a looser tolerance than the height, since a curve is
// nearly flat around its peak.
TEST(EasingTest, SpringPeaksNearFiftyEightPercent) {
  float peak = 0.0f;
  float at = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    const float r = static_cast<float>(i) / 1000.0f;
    const float v = evaluate(Ease::Spring, r);
    if (v > peak) {
      peak = v;
      at = r;
    }
  }
  EXPECT_NEAR(peak, 1.0842f, 5e-4f);
  EXPECT_NEAR(at, 0.58f, 0.02f);
}

// ---- Tweens -----------------------------------------------------------------------------

struct Tint : Component, Colorable {
  // Red, green and blue all differ, so an alpha tween that disturbed or swapped a channel would
  // show up. Alpha starts opaque.
  Color tint{0.2f, 0.4f, 0.6f, 1.0f};
  [[nodiscard]] Color color() const override { return tint; }
  void setColor(Color c) override { tint = c; }
};

constexpr double kStep = 0.25;  // exact in binary: frame times add up without rounding

class TweenTest : public ::testing::Test {
 protected:
  // Runs one frame; `frame` counts the frames run so far.
  void step(double dt = kStep) {
    // Counted before the tick, so a callback that runs inside the tick reads the number of its own
    // frame, starting at 1.
    ++frame;
    engine.tick(dt);
  }
  void steps(int n, double dt = kStep) {
    for (int i = 0; i < n; ++i) step(dt);
  }
  TweenModule& tweens() { return engine.module<TweenModule>(); }

  // Must be declared before object, which is initialised by a call on the engine. Googletest
  // builds a new fixture for each test, so each one starts with its own engine and frame count.
  platform::EngineWithModules engine;
  GameObject& object = engine.createObject("object");
  int frame = 0;
};

TEST_F(TweenTest, LinearMoveReachesTargetOnTheLastFrame) {
  int completedAt = 0;
  // The callback captures test locals by reference. That works as long as those locals outlive the
  // steps that may call it.
  Tween::moveLocal(object, {4, 0, 0}, 1.0f).setOnComplete([&] { completedAt = frame; });
  const float expected[] = {1, 2, 3, 4};
  for (float x : expected) {
    step();
    EXPECT_EQ(object.transform().localPosition(), Vector3(x, 0, 0)) << "frame " << frame;
  }
  EXPECT_EQ(completedAt, 4);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

// Sixty rounded steps of 1/60 need not add up to exactly 1, yet the tween has to finish in frame
// 60. The 61st frame is there so that a late finish would show as 61.
TEST_F(TweenTest, SixtyFramesOfOneSixtiethFinishAOneSecondTween) {
  int completedAt = 0;
  Tween::value(object, 0.0f, 1.0f, 1.0f).setOnComplete([&] { completedAt = frame; });
  steps(61, 1.0 / 60.0);
  EXPECT_EQ(completedAt, 60);
}

TEST_F(TweenTest, DelayCountsDownAndItsLastFrameDoesNotAdvance) {
  struct Case {
    // Both are in seconds.
    float delay, duration;
    // Frame numbers counted from the tween's creation, with 1 as the first frame after it.
    int firstUpdate, completion;
  };
  // Tracing {0.3, 0.5}: frame 1 leaves 0.05 s of delay, frame 2 uses that up and drops its other
  // 0.2 s, frame 3 shows the halfway value and frame 4 completes.
  const Case cases[] = {
      {0.0f, 1.0f, 1, 4},  // no delay: advances in the frame it was made (before the animate phase)
      {0.5f, 1.0f, 3, 6},  // delay ends in frame 2, which only starts the tween
      {0.3f, 0.5f, 3, 4},  // the remainder of the frame that ends the delay is dropped
      {0.5f, 0.0f, 3, 3},  // an instant tween after a delay
      {0.0f, 0.0f, 1, 1},
  };
  for (const Case& c : cases) {
    int firstUpdate = 0;
    int completion = 0;
    std::vector<float> values;
    Tween::value(object, 10.0f, 20.0f, c.duration)
        .setDelay(c.delay)
        .setOnUpdate([&](float v) {
          // 0 means no update so far, which works because frames are numbered from 1.
          if (firstUpdate == 0) firstUpdate = frame;
          values.push_back(v);
        })
        .setOnComplete([&] { completion = frame; });
    // Restarts the count for this case only; the engine itself runs on from the previous case.
    frame = 0;
    // Eight frames outlast the longest case, which completes in frame 6, so no tween is left
    // holding references to this pass's locals.
    steps(8);
    EXPECT_EQ(firstUpdate, c.firstUpdate) << "delay " << c.delay << " duration " << c.duration;
    EXPECT_EQ(completion, c.completion) << "delay " << c.delay << " duration " << c.duration;
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), 20.0f);
    // One update per frame, with both the first and the completing frame included: a delay of 0.5
    // and a duration of 1 give 6 - 3 + 1 = 4 values.
    EXPECT_EQ(static_cast<int>(values.size()), c.completion - c.firstUpdate + 1);
  }
}

TEST_F(TweenTest, CompletionAppliesFinalValueThenUpdateThenCompleteInOneFrame) {
  std::vector<std::string> events;
  object.transform().setLocalPosition({-0.3f, 0.7f, 0.3f});  // from + (to - from) * 1 misses these targets
  Tween::moveLocal(object, {0.9f, 0.1f, 1.1f}, 0.3f)
      .setEase(Ease::EaseOutBounce)
      .setOnUpdate([&](float) {
        const Vector3 p = object.transform().localPosition();
        // Compares with == on purpose. The suffix appears only if the exact target was already
        // written to the transform when the update callback ran.
        events.push_back("update " + std::to_string(frame) +
                         (p.x == 0.9f && p.y == 0.1f && p.z == 1.1f ? " at-target" : ""));
      })
      .setOnComplete([&] { events.push_back("complete " + std::to_string(frame)); });
  steps(5, 0.1);  // 0.1 s steps do not add up exactly to 0.3
  // Stops the test here if there are too few events, because the next line indexes size() - 2.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "update 3 at-target");
  EXPECT_EQ(events.back(), "complete 3");
}

TEST_F(TweenTest, ValueTweenLastCallIsExactlyTo) {
  std::vector<float> values;
  Tween::value(object, 0.7f, 0.1f, 0.3f).setEase(Ease::Spring).setOnUpdate([&](float v) { values.push_back(v); });
  // Each step is about 0.0617 s, so the fifth one passes the 0.3 s duration at about 0.308 s. The
  // last value must be the target itself and not a point beyond it.
  steps(6, 1.0 / 60.0 * 3.7);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), 0.1f);
  EXPECT_GT(values.size(), 2u);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
  Time::setTimeScale(0.0f);
  int scaledUpdates = 0;
  int unscaledUpdates = 0;
  bool scaledDone = false;
  int unscaledDoneAt = 0;
  // Differs from the next tween only in obeying the time scale. At scale 0 neither its delay nor
  // its progress moves.
  Tween::value(object, 0, 1, 0.5f).setDelay(0.5f).setOnUpdate([&](float) { ++scaledUpdates; }).setOnComplete([&] {
    scaledDone = true;
  });
  Tween::value(object, 0, 1, 0.5f)
      .setDelay(0.5f)
      .setIgnoreTimeScale()
      .setOnUpdate([&](float) { ++unscaledUpdates; })
      .setOnComplete([&] { unscaledDoneAt = frame; });
  steps(10);
  EXPECT_EQ(scaledUpdates, 0);
  EXPECT_FALSE(scaledDone);
  // The delay takes frames 1 and 2, and the 0.5 s tween updates in frames 3 and 4. The one tween
  // still active is the scaled one.
  EXPECT_EQ(unscaledUpdates, 2);
  EXPECT_EQ(unscaledDoneAt, 4);
  EXPECT_EQ(tweens().activeCount(), 1u);

  Time::setTimeScale(1.0f);
  // All four frames are needed: two for the delay, which had not counted down at all while paused,
  // and two for the tween itself.
  steps(4);
  EXPECT_TRUE(scaledDone);
}

TEST_F(TweenTest, UnscaledMoveRunsWhilePaused) {
  Time::setTimeScale(0.0f);
  Tween::moveLocal(object, {2, 0, 0}, 1.0f).setIgnoreTimeScale();
  Tween::scale(object, {3, 3, 3}, 1.0f);
  // Half of the one-second duration, so the unscaled move is at 1 of 2 while the scaled tween has
  // left the scale alone.
  steps(2);
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 0, 0));
  EXPECT_EQ(object.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, PingPongTurnsAtTheEndsAndNeverCompletesWithoutCount) {
  std::vector<float> values;
  bool completed = false;
  Tween::value(object, 0, 1, 1.0f)
      .setLoopPingPong()
      .setOnUpdate([&](float v) { values.push_back(v); })
      .setOnComplete([&] { completed = true; });
  steps(40);
  const std::vector<float> firstLegs = {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f};
  ASSERT_EQ(values.size(), 40u);
  EXPECT_EQ(std::vector<float>(values.begin(), values.begin() + 10), firstLegs);
  // Each leg lasts four frames. Index 35 is frame 36, the end of the ninth leg and so at the far
  // end; index 39 is frame 40, the end of the tenth leg and back at the start.
  EXPECT_EQ(values[35], 1.0f);
  EXPECT_EQ(values[39], 0.0f);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(Tween::isTweening(object));
}

// The way back retraces the curve in reverse instead of easing afresh from the far end. One frame
// after the turn the value is 0.9375, the curve at 0.75; a fresh ease-out would already have
// dropped to 0.5625.
TEST_F(TweenTest, PingPongRunsTheSameCurveBackward) {
  std::vector<float> values;
  Tween::value(object, 0, 1, 1.0f).setEase(Ease::EaseOutQuad).setLoopPingPong().setOnUpdate([&](float v) {
    values.push_back(v);
  });
  steps(8);
  ASSERT_EQ(values.size(), 8u);
  // Backward frame k shows what forward frame 4 - k showed.
  for (int k = 1; k <= 3; ++k)
    EXPECT_FLOAT_EQ(values[static_cast<std::size_t>(3 + k)], values[static_cast<std::size_t>(3 - k)]) << k;
  EXPECT_FLOAT_EQ(values[0], 0.4375f);
  EXPECT_EQ(values[3], 1.0f);
  EXPECT_EQ(values[7], 0.0f);
}

TEST_F(TweenTest, PingPongWithCountCompletesAtItsStart) {
  object.transform().setLocalScale({1, 1, 1});
  int completedAt = 0;
  // The count is in round trips, not single legs, so the tween ends on its starting scale.
  Tween::scale(object, {2, 2, 2}, 0.5f).setLoopPingPong(2).setOnComplete([&] { completedAt = frame; });
  steps(10);
  EXPECT_EQ(completedAt, 8);  // two round trips of two 2-frame legs
  EXPECT_EQ(object.transform().localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, CancelAllRemovesTheObjectsTweensWithoutCompletion) {
  GameObject& other = engine.createObject("other");
  int completions = 0;
  Tween::moveLocal(object, {1, 0, 0}, 0.5f).setOnComplete([&] { ++completions; });
  // Still in its delay when cancelled, but it counts towards the two that cancelAll reports.
  Tween::value(object, 0, 1, 0.5f).setDelay(1.0f).setOnComplete([&] { ++completions; });
  bool otherDone = false;
  Tween::moveLocal(other, {1, 0, 0}, 0.5f).setOnComplete([&] { otherDone = true; });
  step();
  EXPECT_EQ(Tween::cancelAll(object), 2);
  EXPECT_FALSE(Tween::isTweening(object));
  // Taken after the cancel: the object stays where the tween left it, neither jumping to the
  // target nor going back to its start.
  const Vector3 stopped = object.transform().localPosition();
  steps(8);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(object.transform().localPosition(), stopped);
  EXPECT_TRUE(otherDone);
}

TEST_F(TweenTest, CancelAllFromAnUpdateCallbackStopsTheCompletion) {
  bool completed = false;
  Tween::value(object, 0, 1, 0.5f)
      .setOnUpdate([&](float v) {
        // The last update passes exactly 1, so this cancels during the completing frame, between
        // the update and the completion callback that would have followed.
        if (v == 1.0f) Tween::cancelAll(object);
      })
      .setOnComplete([&] { completed = true; });
  steps(4);
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CancelByIdStopsOnlyThatTween) {
  int a = 0;
  int b = 0;
  TweenHandle first = Tween::value(object, 0, 1, 1.0f).setOnUpdate([&](float) { ++a; });
  Tween::value(object, 0, 1, 1.0f).setOnUpdate([&](float) { ++b; });
  step();
  EXPECT_TRUE(Tween::cancel(first.id()));
  // Cancelling the same id again finds nothing and returns false.
  EXPECT_FALSE(Tween::cancel(first.id()));
  EXPECT_FALSE(first.isActive());
  // The handle outlives its tween, and a setter called through it has no effect. The callback
  // would fail the test if it ever ran.
  first.setOnComplete([] { FAIL() << "setter on a cancelled tween took effect"; });
  steps(3);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweensSilently) {
  GameObject& owner = engine.createObject("owner");
  int updates = 0;
  int completions = 0;
  Tween::moveLocal(object, {1, 0, 0}, 1.0f).setOnUpdate([&](float) { ++updates; }).setOnComplete([&] {
    ++completions;
  });
  // A value tween changes nothing on its object; the object only decides how long the tween lives.
  // Both kinds are dropped in the same way.
  Tween::value(owner, 0, 1, 1.0f).setOnUpdate([&](float) { ++updates; }).setOnComplete([&] { ++completions; });
  step();
  engine.destroy(object);
  engine.destroy(owner);
  step();  // still alive during this frame's animate phase, gone at its end
  const int seen = updates;
  steps(6);
  EXPECT_EQ(updates, seen);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, MoveLocalFromStartsAtTheValueAndReturnsToTheOriginalPlace) {
  object.transform().setLocalPosition({3, 0, 1});
  // The current position (3, 0, 1) becomes the target and the argument becomes the start. The
  // delay takes one frame and the move two, so the steps below include one to spare.
  Tween::moveLocalFrom(object, {0, -5, 0}, 0.5f).setDelay(0.25f).setEase(Ease::Spring);
  EXPECT_EQ(object.transform().localPosition(), Vector3(0, -5, 0));  // shown at once
  step();
  EXPECT_EQ(object.transform().localPosition(), Vector3(0, -5, 0));  // held through the delay
  steps(3);
  EXPECT_EQ(object.transform().localPosition().x, 3.0f);
  EXPECT_EQ(object.transform().localPosition().y, 0.0f);
  EXPECT_EQ(object.transform().localPosition().z, 1.0f);
}

TEST_F(TweenTest, ScaleFromGrowsBackToTheOriginalScale) {
  object.transform().setLocalScale({2, 2, 2});
  std::vector<float> xs;
  Tween::scaleFrom(object, {0, 0, 2}, 1.0f).setEase(Ease::EaseOutBack).setOnUpdateVector([&](Vector3 v) {
    xs.push_back(v.x);
  });
  steps(4);
  EXPECT_EQ(object.transform().localScale(), Vector3(2, 2, 2));
  ASSERT_EQ(xs.size(), 4u);
  // Index 2 is the third frame, at progress 0.75. There the curve gives 1 + 0.06414, which puts x
  // at about 2.13.
  EXPECT_GT(xs[2], 2.0f);  // the back curve overshoots before settling
}

TEST_F(TweenTest, DelayedTweensWithoutFromChainOnOneObject) {
  Tween::moveLocal(object, {1, 0, 0}, 0.5f);
  // Its start is read when the delay is over, not here. Taken now it would be the origin, and
  // frame 3 would show (0.5, 1, 0) instead of (1, 1, 0).
  Tween::moveLocal(object, {1, 2, 0}, 0.5f).setDelay(0.5f);
  steps(2);
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 0, 0));
  step();
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 1, 0));
  step();
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 2, 0));
}

TEST_F(TweenTest, SingleAxisTweenLeavesOtherAxesToOthers) {
  object.transform().setLocalPosition({1, 2, 3});
  Tween::moveLocalY(object, 10.0f, 1.0f);
  step();
  // Moves x by hand between frames and hands y back unchanged. A tween that wrote the whole vector
  // would pull x back to 1.
  object.transform().setLocalPosition({7, object.transform().localPosition().y, 3});
  steps(3);
  EXPECT_EQ(object.transform().localPosition(), Vector3(7, 10, 3));
}

TEST_F(TweenTest, WorldMoveUnderAMovedParent) {
  GameObject& parent = engine.createObject("parent");
  parent.transform().setPosition({10, 0, 0});
  GameObject& child = engine.createObject("child", &parent.transform());
  // The target is in world space. Halfway from (10, 0, 0) to (0, 0, 4) is (5, 0, 2), which
  // relative to the parent at x = 10 is (-5, 0, 2).
  Tween::move(child, {0, 0, 4}, 1.0f);
  steps(2);
  EXPECT_EQ(child.transform().position(), Vector3(5, 0, 2));
  EXPECT_EQ(child.transform().localPosition(), Vector3(-5, 0, 2));
}

TEST_F(TweenTest, RotateLocalTakesTheShortWayUnlessGivenAStart) {
  object.transform().setLocalEulerAngles({0, 270, 0});
  Tween::rotateLocal(object, {0, 0, 0}, 1.0f);
  steps(2);
  EXPECT_NEAR(object.transform().localEulerAngles().y, 315.0f, 1e-3f);  // -45, not 135

  GameObject& spinner = engine.createObject("spinner");
  // With an explicit start the angles are interpolated as given, so 0 to 360 is a full turn. The
  // short way between them would be no turn at all.
  Tween::rotateLocal(spinner, {0, 360, 0}, 1.0f).setFrom(Vector3{0, 0, 0});
  steps(2);
  EXPECT_NEAR(spinner.transform().localEulerAngles().y, 180.0f, 1e-3f);
}

TEST_F(TweenTest, AlphaActsOnTheObjectsColorablesAndOptionallyItsChildren) {
  Tint& a = object.addComponent<Tint>();
  Tint& b = object.addComponent<Tint>();
  GameObject& childObject = engine.createObject("child", &object.transform());
  Tint& child = childObject.addComponent<Tint>();
  Tween::alpha(object, 0.0f, 1.0f);
  steps(2);
  EXPECT_FLOAT_EQ(a.tint.a, 0.5f);
  EXPECT_FLOAT_EQ(b.tint.a, 0.5f);
  EXPECT_EQ(child.tint.a, 1.0f);
  EXPECT_EQ(a.tint.r, 0.2f);  // colour kept
  EXPECT_EQ(a.tint.b, 0.6f);

  // The target is the object's alpha at this moment, 0.5, and the children get it too: the child
  // ends at 0.5 and not at the 1 it had before.
  Tween::alphaFrom(object, 0.0f, 0.5f).setRecursive();
  EXPECT_EQ(child.tint.a, 0.0f);  // the explicit start shows at once, children included
  steps(4);
  // Back to the object's own alpha when the tween was made; tweens run in creation order, so
  // this one overrode the first one each frame.
  EXPECT_EQ(child.tint.a, 0.5f);
  EXPECT_EQ(a.tint.a, 0.5f);
}

TEST_F(TweenTest, TweenStartedFromACallbackAdvancesFromTheNextFrame) {
  std::vector<float> xs;
  Tween::moveLocal(object, {1, 0, 0}, 0.5f).setOnComplete([&] {
    // Made while frame 2 is being processed, so its first value, 0.5, comes in frame 3 and its
    // last, 0, in frame 4.
    Tween::moveLocal(object, {0, 0, 0}, 0.5f).setOnUpdateVector([&](Vector3 v) { xs.push_back(v.x); });
  });
  steps(2);
  EXPECT_EQ(object.transform().localPosition(), Vector3(1, 0, 0));
  EXPECT_TRUE(xs.empty());
  steps(2);
  EXPECT_EQ(xs, (std::vector<float>{0.5f, 0.0f}));
}

// Tries to start a tween on its own object from the destruction hook. The references point at
// locals of the test, so the outcome can still be read once the component is gone.
struct TweensOnDestroy : Component {
  TweensOnDestroy(TweenHandle& out, bool& ran) : made(out), hookRan(ran) {}
  TweenHandle& made;
  bool& hookRan;
  void onDestroy() override {
    hookRan = true;
    made = Tween::moveLocal(gameObject(), {1, 0, 0}, 1.0f);
  }
};

TEST_F(TweenTest, ObjectBeingDestroyedTakesItsTweensAlong) {
  // destroy() is deferred: a tween made later in the same frame is accepted, and leaves with
  // the object at the end of the frame.
  int updates = 0;
  engine.destroy(object);
  EXPECT_TRUE(Tween::moveLocal(object, {1, 0, 0}, 1.0f).setOnUpdate([&](float) { ++updates; }).isActive());
  // The tween gets its one update in this frame, and at the frame's end it is removed together
  // with the object.
  step();
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(tweens().activeCount(), 0u);

  // From its own destruction hooks an object gets no new tween.
  GameObject& dying = engine.createObject("dying");
  TweenHandle made = Tween::value(dying, 0, 1, 1.0f);  // any non-empty handle
  bool hookRan = false;
  dying.addComponent<TweensOnDestroy>(made, hookRan);
  engine.destroy(dying);
  step();
  EXPECT_TRUE(hookRan);
  // The handle was filled before the destroy, so finding it empty shows that the hook's moveLocal
  // returned an empty handle and started nothing.
  EXPECT_EQ(made.id(), TweenId::None);
  EXPECT_EQ(tweens().activeCount(), 0u);
}

}  // namespace
