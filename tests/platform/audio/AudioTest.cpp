/*
 * Plays sounds through AudioSource and checks them on both sides: what the source and AudioModule
 * report, and what the channels of a back end without a device hold. The fixture owns the engine
 * and a reference to its audio module; tests start sounds, advance simulated frames and then
 * compare times, volumes and voice counts. Source calls such as mute or stop must show on the
 * channels at once, while positions move only with ticks and follow the time scale. No real time
 * passes, so the results are exact and repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

// Binary fractions keep every sum of steps exact, so frame counts below are exact too.
constexpr double kStep = 0.125;

// The samples are zeros because these tests look at state and never at the sound itself. Each call
// makes a new clip object, which lets channelOf tell clips of equal length apart.
AudioClipPtr silentClip(float seconds, std::string name = "clip") {
  return AudioClip::create(std::move(name), std::vector<float>(synth::frames(seconds), 0.0f));
}

class AudioTest : public ::testing::Test {
 protected:
  // Play on awake is off by default here, so a source is silent until the test starts it and the
  // voice counts begin at zero.
  AudioSource& makeSource(AudioSourceSettings settings = {.playOnAwake = false}, Transform* parent = nullptr) {
    GameObject& o = engine.createObject("source", parent);
    return o.addComponent<AudioSource>(std::move(settings));
  }
  // A cast to a reference throws when another back end is active, so a wrong set-up fails at once
  // instead of reading the wrong type.
  NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(audio.backend()); }
  // The null channel playing `clip`, or -1.
  int channelOf(const AudioClipPtr& clip) {
    // Clips are compared by pointer, not by content. With one clip on several channels the lowest
    // channel wins; a clip that has ended is no longer found.
    for (int i = 0; i < null().channelCount(); ++i)
      if (null().channel(i).clip == clip) return i;
    return -1;
  }
  void tick(int frames = 1) { engine.runFrames(frames, kStep); }

  // Must stay above audio, whose initializer reads the module out of this engine.
  platform::EngineWithModules engine;
  AudioModule& audio = engine.module<AudioModule>();
};

// ---- Busy time of one-shots ------------------------------------------------------------

struct BusyCase {
  const char* name;
  float timeScale;
  float clipSeconds;
  int busyFrames;  // frames after the start that still report playing; -1: never ends
};

class AudioOneShotBusyTest : public AudioTest, public ::testing::WithParamInterface<BusyCase> {};

// A one-shot lasts its clip length in scaled time and ends on the tick that reaches it. At normal
// speed 0.5 s is four steps of 0.125, so three ticks still report playing and the fourth ends it;
// at half speed a tick counts 0.0625 and it takes eight.
TEST_P(AudioOneShotBusyTest, BusyForClipLengthInScaledTime) {
  const BusyCase& c = GetParam();
  Time::setTimeScale(c.timeScale);
  AudioSource& source = makeSource();
  AudioClipPtr clip = silentClip(c.clipSeconds);
  source.playOneShot(clip, 0.5f);
  const int channel = channelOf(clip);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(source.isPlaying());
  // A sound that never ends is watched for 40 frames, ten times what the clip would need at normal
  // speed.
  const int watch = c.busyFrames < 0 ? 40 : c.busyFrames;
  for (int f = 1; f <= watch; ++f) {
    tick();
    ASSERT_TRUE(source.isPlaying()) << "frame " << f;
    ASSERT_TRUE(null().isSounding(channel)) << "frame " << f;
  }
  if (c.busyFrames < 0) {
    // Held by a time scale of 0: once time runs again the whole clip still has to pass.
    Time::setTimeScale(1.0f);
    // For the paused case this is 0.5 / 0.125 = 4. Three ticks must leave it playing, which proves
    // that the frozen frames used up none of the clip; the shared tick below is the fourth.
    const int rest = static_cast<int>(std::lround(c.clipSeconds / kStep));
    tick(rest - 1);
    EXPECT_TRUE(source.isPlaying());
  }
  // One tick past the busy frames, the source, the channel and the module's voice count must agree
  // that the sound is over.
  tick();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_FALSE(null().isSounding(channel));
  EXPECT_EQ(audio.activeVoiceCount(), 0);
}

// The 0.05 s clip is shorter than one step, so it is over after the first tick and its count of
// busy frames is 0.
INSTANTIATE_TEST_SUITE_P(TimeScales, AudioOneShotBusyTest,
                         ::testing::Values(BusyCase{"normal", 1.0f, 0.5f, 3}, BusyCase{"half", 0.5f, 0.5f, 7},
                                           BusyCase{"double", 2.0f, 0.5f, 1}, BusyCase{"paused", 0.0f, 0.5f, -1},
                                           BusyCase{"shorterThanAFrame", 1.0f, 0.05f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A component that, like an effect player, plays a one-shot and waits the clip's length.
struct WaitingPlayer : Component {
  AudioClipPtr clip;
  bool waiting = false;
  std::vector<std::pair<bool, bool>> seen;  // (isPlaying, waiting) in lateUpdate
  // The source is taken by reference, and a coroutine keeps only that reference across the wait,
  // so the source has to outlive it.
  Routine playAndWait(AudioSource& s) {
    waiting = true;
    s.playOneShot(clip);
    co_await wait(clip->length());
    waiting = false;
  }
  void update() override {
    // Testing for one particular frame count starts the routine once rather than on each update.
    if (Time::frameCount() == 1) startCoroutine(playAndWait(*gameObject().getComponent<AudioSource>()));
  }
  // Both flags are read at the same point of the frame, so a sound ending even one frame before or
  // after the wait shows up as an unequal pair.
  void lateUpdate() override { seen.emplace_back(gameObject().getComponent<AudioSource>()->isPlaying(), waiting); }
};

TEST_F(AudioTest, OneShotEndsOnTheFrameATimedWaitOfItsLengthResumes) {
  AudioSource& source = makeSource();
  WaitingPlayer& player = source.gameObject().addComponent<WaitingPlayer>();
  // A length that is no multiple of the step: the end falls inside a frame.
  player.clip = silentClip(0.3f);
  engine.runFrames(30, 1.0 / 60.0);
  ASSERT_EQ(player.seen.size(), 30u);
  int busy = 0;
  for (std::size_t f = 0; f < player.seen.size(); ++f) {
    EXPECT_EQ(player.seen[f].first, player.seen[f].second) << "frame " << f;
    busy += player.seen[f].first ? 1 : 0;
  }
  // The count backs up the comparison above, which would also hold if the sound had never started
  // and both flags had stayed false.
  EXPECT_EQ(busy, 18);  // 0.3 s at 60 frames a second, from the frame it started
  EXPECT_TRUE(player.seen[1].first);
}

// ---- Volume, mute, loop --------------------------------------------------------------

TEST_F(AudioTest, MuteSilencesPlayingSoundsAtOnceWhileTheyRunOn) {
  AudioSource& source = makeSource({.volume = 0.8f, .playOnAwake = false});
  AudioClipPtr music = silentClip(1.0f, "music");
  AudioClipPtr effect = silentClip(1.0f, "effect");
  source.setClip(music);
  source.setLoop(true);
  source.play();
  source.playOneShot(effect, 0.5f);
  tick(2);
  const int m = channelOf(music);
  const int e = channelOf(effect);
  ASSERT_GE(m, 0);
  ASSERT_GE(e, 0);
  EXPECT_FLOAT_EQ(null().channel(m).volume, 0.8f);
  // A one-shot's own scale multiplies the source volume: 0.8 * 0.5 = 0.4. The clip started with
  // play has only the source volume.
  EXPECT_FLOAT_EQ(null().channel(e).volume, 0.4f);

  source.setMute(true);  // no frame in between
  EXPECT_EQ(null().channel(m).volume, 0.0f);
  EXPECT_EQ(null().channel(e).volume, 0.0f);
  EXPECT_TRUE(source.isPlaying());
  tick(2);
  // Two ticks before the mute and two during it make 4 * 0.125 = 0.5, so muted time counts like
  // any other.
  EXPECT_FLOAT_EQ(source.time(), 0.5f);
  EXPECT_DOUBLE_EQ(null().channel(e).position, 0.5);

  source.setMute(false);
  // Unmuting brings back the volumes from before, including the one-shot's separate scale.
  EXPECT_FLOAT_EQ(null().channel(m).volume, 0.8f);
  EXPECT_FLOAT_EQ(null().channel(e).volume, 0.4f);
}

TEST_F(AudioTest, VolumeAndMasterScaleEverySoundOfTheSource) {
  AudioSource& source = makeSource({.volume = 0.8f, .playOnAwake = false});
  AudioClipPtr effect = silentClip(1.0f);
  source.playOneShot(effect, 0.5f);
  const int e = channelOf(effect);
  source.setVolume(0.5f);
  // Changing the source volume reaches a one-shot that is already playing: 0.5 * 0.5 = 0.25. The
  // master volume then halves it to 0.125.
  EXPECT_FLOAT_EQ(null().channel(e).volume, 0.25f);
  audio.setMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(null().channel(e).volume, 0.125f);
  // Out of range volume is clamped to 1, so the running one-shot rises to 1 * 0.5 * 0.5 = 0.25.
  source.setVolume(3.0f);
  EXPECT_EQ(source.volume(), 1.0f);
  source.playOneShot(silentClip(1.0f), 4.0f);  // never louder than full volume
  EXPECT_FLOAT_EQ(null().channel(e).volume, 0.25f);
  // The new one-shot's clip pointer was not kept, so its channel is found as the loudest. Its
  // scale of 4 is held to 1, which leaves 1 * 1 * 0.5 = 0.5.
  int loudest = 0;
  for (int i = 0; i < null().channelCount(); ++i)
    if (null().channel(i).volume > null().channel(loudest).volume) loudest = i;
  EXPECT_FLOAT_EQ(null().channel(loudest).volume, 0.5f);
}

TEST_F(AudioTest, LoopPlaysPastItsLengthAndEndsThePassWhenLoopIsTurnedOff) {
  AudioSource& source = makeSource({.clip = silentClip(0.5f), .loop = true, .playOnAwake = false});
  source.play();
  tick(10);  // 1.25 s
  EXPECT_TRUE(source.isPlaying());
  // Ten steps are 1.25 s, two full passes of 0.5 and 0.25 into the third. The source and the
  // channel must wrap alike.
  EXPECT_FLOAT_EQ(source.time(), 0.25f);
  EXPECT_DOUBLE_EQ(null().channel(channelOf(source.clip())).position, 0.25);

  // Turning the loop off does not cut the sound. The current pass has 0.25 s left, so the first
  // tick still plays and the second ends it.
  source.setLoop(false);
  tick(1);
  EXPECT_TRUE(source.isPlaying());
  tick(1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(channelOf(source.clip()), -1);
}

TEST_F(AudioTest, LoopSwitchedOnWhilePlayingKeepsTheChannelSounding) {
  AudioSource& source = makeSource({.clip = silentClip(0.5f), .playOnAwake = false});
  source.play();
  source.setLoop(true);
  // Twelve ticks are 1.5 s, three times the clip. If the flag changed only on the source, the
  // channel would have run out after 0.5 s.
  tick(12);
  EXPECT_TRUE(source.isPlaying());
  const int c = channelOf(source.clip());
  ASSERT_GE(c, 0);
  EXPECT_TRUE(null().channel(c).loop);
}

// ---- Play, pause, stop ---------------------------------------------------------------

TEST_F(AudioTest, PauseHoldsThePositionAndPlayOrUnpauseResumes) {
  AudioSource& source = makeSource({.clip = silentClip(1.0f), .playOnAwake = false});
  source.play();
  tick(2);
  EXPECT_FLOAT_EQ(source.time(), 0.25f);

  source.pause();
  EXPECT_FALSE(source.isPlaying());
  // Finding the channel by its clip shows that a paused sound keeps its channel, although
  // isPlaying is already false.
  EXPECT_TRUE(null().channel(channelOf(source.clip())).paused);
  tick(20);
  EXPECT_FLOAT_EQ(source.time(), 0.25f);

  source.unPause();
  tick(2);
  EXPECT_FLOAT_EQ(source.time(), 0.5f);
  source.pause();
  tick(3);
  source.play();  // resumes rather than restarts
  tick(1);
  EXPECT_FLOAT_EQ(source.time(), 0.625f);
  // From 0.625 two ticks lead to 0.875, still inside the clip, and the third reaches 1.0 and ends
  // it. None of the paused frames were counted.
  tick(2);
  EXPECT_TRUE(source.isPlaying());
  tick(1);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PlayWhilePlayingRestartsAndStopEndsEverything) {
  AudioSource& source = makeSource({.clip = silentClip(1.0f), .playOnAwake = false});
  source.play();
  source.playOneShot(silentClip(1.0f));
  tick(3);
  source.play();
  EXPECT_FLOAT_EQ(source.time(), 0.0f);
  // Two voices, not three: the restart replaces the source's own clip sound and leaves the
  // one-shot alone.
  EXPECT_EQ(audio.activeVoiceCount(), 2);
  tick(1);
  EXPECT_FLOAT_EQ(source.time(), 0.125f);

  // Unlike a restart, stop also ends the one-shots, and it takes effect without a tick.
  source.stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  for (int i = 0; i < null().channelCount(); ++i) EXPECT_FALSE(null().isSounding(i));
}

TEST_F(AudioTest, NewClipStopsTheOldOneButNotOneShots) {
  AudioSource& source = makeSource({.clip = silentClip(1.0f), .playOnAwake = false});
  AudioClipPtr shot = silentClip(1.0f);
  source.play();
  source.playOneShot(shot);
  // Setting another clip stops the old one without starting the new one, so only the one-shot
  // remains. That alone is enough for isPlaying to be true.
  source.setClip(silentClip(2.0f));
  EXPECT_EQ(audio.activeVoiceCount(), 1);
  EXPECT_GE(channelOf(shot), 0);
  EXPECT_TRUE(source.isPlaying());
  source.setClip(source.clip());  // the same clip changes nothing
  source.play();
  // With the clip now playing, setting the same one again must not stop it: the clip and the
  // one-shot make two voices.
  source.setClip(source.clip());
  EXPECT_EQ(audio.activeVoiceCount(), 2);
}

TEST_F(AudioTest, TimeScaleZeroFreezesTheBackEndAndSoundsStartedMeanwhileWait) {
  AudioSource& source = makeSource({.clip = silentClip(0.5f), .playOnAwake = false});
  source.play();
  tick(1);
  Time::setTimeScale(0.0f);
  // The time scale reaches the back end with a frame, so one tick is needed before frozen can be
  // checked.
  tick(1);
  EXPECT_TRUE(null().frozen());
  source.playOneShot(silentClip(0.25f));
  tick(30);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_FLOAT_EQ(source.time(), 0.125f);
  Time::setTimeScale(1.0f);
  // Two steps carry the clip from 0.125 to 0.375 and use up the 0.25 s one-shot, which had made no
  // progress during the 30 frozen frames.
  tick(2);
  EXPECT_FALSE(null().frozen());
  EXPECT_TRUE(source.isPlaying());  // the clip; the one-shot has just ended
  EXPECT_EQ(audio.activeVoiceCount(), 1);
  tick(1);
  EXPECT_FALSE(source.isPlaying());
}

// ---- Activation ----------------------------------------------------------------------

enum class Removal { DeactivateObject, DeactivateParent, DisableComponent, DestroyObject, DestroyComponent };

class AudioRemovalTest : public AudioTest, public ::testing::WithParamInterface<Removal> {};

// Whichever way the source goes, its looping clip and its one-shot must both end. Neither could
// run out by itself in two ticks, as both last 2 s. The second source is the control that has to
// keep playing.
TEST_P(AudioRemovalTest, SoundStopsWithItsSource) {
  GameObject& parent = engine.createObject("parent");
  AudioSource& source = makeSource({.clip = silentClip(2.0f), .loop = true, .playOnAwake = false}, &parent.transform());
  AudioSource& other = makeSource({.clip = silentClip(2.0f), .loop = true, .playOnAwake = false});
  source.play();
  source.playOneShot(silentClip(2.0f));
  other.play();
  tick(1);
  switch (GetParam()) {
    case Removal::DeactivateObject: source.gameObject().setActive(false); break;
    case Removal::DeactivateParent: parent.setActive(false); break;
    case Removal::DisableComponent: source.setEnabled(false); break;
    // After this case or the next, source may refer to a destroyed object, so the checks below use
    // only the module, the channels and the other source.
    case Removal::DestroyObject: engine.destroy(source.gameObject()); break;
    case Removal::DestroyComponent: engine.destroy(source); break;
  }
  tick(1);
  EXPECT_EQ(audio.activeVoiceCount(), 1);
  EXPECT_TRUE(other.isPlaying());
  int sounding = 0;
  // The channels are counted as well as the voices, to catch a sound that the module has forgotten
  // but the back end still plays.
  for (int i = 0; i < null().channelCount(); ++i) sounding += null().isSounding(i) ? 1 : 0;
  EXPECT_EQ(sounding, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, AudioRemovalTest,
                         ::testing::Values(Removal::DeactivateObject, Removal::DeactivateParent,
                                           Removal::DisableComponent, Removal::DestroyObject,
                                           Removal::DestroyComponent));

TEST_F(AudioTest, PlayOnAwakePlaysOnEveryActivationAndInactiveSourcesStaySilent) {
  AudioClipPtr clip = silentClip(1.0f);
  engine.scenes().add("s", [&](Engine& e) {
    // Play on awake is left at its default here, and the checks after loading show that the
    // default is on.
    e.createObject("auto").addComponent<AudioSource>(AudioSourceSettings{.clip = clip});
    e.createObject("manual").addComponent<AudioSource>(AudioSourceSettings{.clip = clip, .playOnAwake = false});
  });
  engine.scenes().loadImmediate("s");
  AudioSource* automatic = engine.find("auto")->getComponent<AudioSource>();
  AudioSource* manual = engine.find("manual")->getComponent<AudioSource>();
  EXPECT_TRUE(automatic->isPlaying());
  EXPECT_FALSE(manual->isPlaying());

  tick(2);
  automatic->gameObject().setActive(false);
  // Both requests come while the object is inactive and are ignored, not stored: on activation
  // only the automatic play starts, from time 0.
  automatic->play();
  automatic->playOneShot(clip);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  automatic->gameObject().setActive(true);
  EXPECT_TRUE(automatic->isPlaying());
  EXPECT_EQ(automatic->time(), 0.0f);
}

// ---- Channels and device -------------------------------------------------------------

TEST_F(AudioTest, RequestsBeyondTheChannelCountAreDroppedAndPlayingOnesKeepGoing) {
  AudioSource& source = makeSource();
  AudioClipPtr first = silentClip(1.0f);
  source.playOneShot(first);
  // Starts at 1 because the first clip already holds a channel, so the loop fills exactly the
  // rest.
  for (int i = 1; i < AudioModule::kChannels; ++i) source.playOneShot(silentClip(1.0f));
  EXPECT_EQ(audio.droppedCount(), 0u);
  AudioClipPtr extra = silentClip(1.0f);
  source.playOneShot(extra);
  EXPECT_EQ(audio.droppedCount(), 1u);
  // The newest request loses when the channels are full; no playing sound is cut off to make room.
  EXPECT_EQ(channelOf(extra), -1);
  EXPECT_GE(channelOf(first), 0);
  // Eight steps are 1.0 s, the length of the clips that fill the channels.
  tick(8);
  source.playOneShot(extra);  // channels are free again once their clips ended
  EXPECT_GE(channelOf(extra), 0);
}

TEST_F(AudioTest, EmptyOrMissingClipsPlayNothing) {
  AudioSource& source = makeSource();
  // Three ways to have nothing to play: a source without a clip, a null clip and a clip with no
  // samples.
  source.play();
  source.playOneShot(nullptr);
  source.playOneShot(AudioClip::create("empty", {}));
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  EXPECT_FALSE(source.isPlaying());
}

// Shared by the tests that capture the log, so each one clears it before it installs the sink.
std::vector<std::string> g_lines;
void captureLog(LogLevel level, const char* message) {
  // Every level other than Info is marked E, so a warning cannot pass for an info line.
  g_lines.push_back(std::string(level == LogLevel::Info ? "I " : "E ") + message);
}

TEST_F(AudioTest, OpeningWithoutADeviceChoosesTheNullBackEndWithOneInfoLine) {
  AudioSource& source = makeSource({.clip = silentClip(1.0f), .loop = true, .playOnAwake = false});
  source.play();
  g_lines.clear();
  setLogSink(captureLog);
  const bool device = audio.openDevice(false);
  // The sink is in place only around the call, so lines from elsewhere cannot change the count.
  setLogSink(nullptr);
  EXPECT_FALSE(device);
  EXPECT_FALSE(audio.hasDevice());
  EXPECT_STREQ(audio.backend().name(), "null");
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].rfind("I ", 0), 0u);
  EXPECT_NE(g_lines[0].find("null"), std::string::npos);
  EXPECT_FALSE(source.isPlaying());  // switching back ends stops what played
}

// ---- Clips ---------------------------------------------------------------------------

TEST(AudioClipTest, LengthCountsFramesAndInvalidLayoutsAreRefused) {
  // 44101 samples in two channels are 22050 full frames and one sample over.
  auto stereo = AudioClip::create("s", std::vector<float>(44101, 0.1f), 2);
  ASSERT_TRUE(stereo);
  EXPECT_EQ(stereo->frameCount(), 22050u);  // the partial frame is dropped
  EXPECT_FLOAT_EQ(stereo->length(), 0.5f);
  // Length depends on the clip's own rate: 11025 frames at 22050 per second are 0.5 s.
  auto slow = AudioClip::create("r", std::vector<float>(11025, 0.0f), 1, 22050);
  EXPECT_FLOAT_EQ(slow->length(), 0.5f);
  g_lines.clear();
  setLogSink(captureLog);
  EXPECT_EQ(AudioClip::create("x", {0.0f}, 3), nullptr);
  EXPECT_EQ(AudioClip::create("x", {0.0f}, 1, 0), nullptr);
  setLogSink(nullptr);
  // One line for the three-channel layout and one for the sample rate of zero; each also returned
  // null.
  EXPECT_EQ(g_lines.size(), 2u);
}

}  // namespace
