/*
 * Drives the sound players through a real engine whose backend is a null audio backend, so tests
 * can read which clip sits on which channel, at what volume and position. The usual path is a slot
 * request to the clip manager, which picks the background player or one of two effect sources, and
 * the result is then read back from the channels. Time moves only when a test runs frames, so busy
 * periods, pauses and delayed actions can be checked on the exact frame. Mute switches, events and
 * player instances are reached through static members that outlive a single test, so tests set the
 * switches they depend on and some assert that no listeners remain.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"
#include "progress/SETTINGUTILS.h"
#include "scenes/GameModules.h"
#include "scenes/SoundBank.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "services/LoopSoundManager.h"
#include "services/PlaySound.h"
#include "services/SoundManager.h"

using namespace platform;

namespace {

// Binary fractions keep sums of steps exact, so the frame counts below are exact.
constexpr double kStep = 0.125;

// The samples are all zero because the tests compare clip pointers, volumes and positions, not
// sound. What matters is the length, which decides how long a source stays busy.
AudioClipPtr silentClip(float seconds, std::string name) {
  return AudioClip::create(std::move(name), std::vector<float>(synth::frames(seconds), 0.0f));
}

class SoundTest : public ::testing::Test {
 protected:
  // The time scale is static and would carry over into the next test. Resetting it here also
  // covers a test that leaves early through a failed ASSERT while time is stopped.
  ~SoundTest() override { Time::setTimeScale(1.0f); }

  // A scene's slots, made like the scene builders make them: clip manager and the players.
  AudioClipManager& makeSlots(std::vector<AudioClipPtr> sounds) {
    // Between beginBuild and endBuild the components can still be given their data. Sounds is
    // filled before endBuild, so the manager has its slots when the build completes.
    engine.beginBuild();
    AudioClipManager& m = engine.createObject("AudioClipManager").addComponent<AudioClipManager>();
    m.Sounds = std::move(sounds);
    engine.createObject("SoundManager").addComponent<SoundManager>();
    engine.createObject("BGSoundManager").addComponent<BGSoundManager>();
    engine.createObject("LoopSoundManager").addComponent<LoopSoundManager>();
    engine.endBuild();
    return m;
  }
  // Eight slots as the game scene numbers them, each with its own clip.
  AudioClipManager& makeGameSlots() {
    std::vector<AudioClipPtr> sounds;
    // Slot 0 is the track, 2 s or 16 steps long. The others last 0.5 s, exactly 4 steps, which is
    // the number of ticks an effect source needs to become free. A separate clip per slot lets
    // channelsOf tell which slot was played.
    for (int i = 0; i < 8; ++i) sounds.push_back(silentClip(i == 0 ? 2.0f : 0.5f, "slot" + std::to_string(i)));
    return makeSlots(std::move(sounds));
  }

  // The cast is to a reference, so a backend of another type throws std::bad_cast instead of
  // handing back a null pointer.
  NullAudioBackend& null() { return dynamic_cast<NullAudioBackend&>(audio.backend()); }
  // Channels sounding `clip`.
  std::vector<const NullAudioBackend::Channel*> channelsOf(const AudioClipPtr& clip) {
    // The pointers lead to the backend's own channels, not to copies. A test can keep them and see
    // later volume changes through them. The check for a null clip below keeps a null request from
    // matching channels that hold no clip.
    std::vector<const NullAudioBackend::Channel*> out;
    for (int i = 0; i < null().channelCount(); ++i)
      if (clip && null().channel(i).clip == clip) out.push_back(&null().channel(i));
    return out;
  }
  template <class T>
  int countOf() {
    std::vector<T*> all;
    engine.findObjectsOfType(all, true);
    return static_cast<int>(all.size());
  }
  void tick(int frames = 1) { engine.runFrames(frames, kStep); }

  // Members are initialised in declaration order, so the engine must stay above the audio
  // reference that is fetched from it.
  GameEngine engine;
  AudioModule& audio = engine.module<AudioModule>();
};

// ---- Slots and volumes -----------------------------------------------------------------

TEST_F(SoundTest, EachSlotPlaysAtTheVolumeOfTheWayItIsNamed) {
  // The argument's type selects the overload, and with it the volume. Slot 3 is expected at 0.6 as
  // MenuSounds::LoadingIn, at 0.2 as InGameSounds::EatFood and at 1.0 as a bare 3. The lambdas
  // capture nothing, so they convert to the plain function pointer.
  struct Case {
    const char* name;
    void (*play)(AudioClipManager&);
    int slot;
    float volume;
  };
  const Case cases[] = {
      {"Menu Button", [](AudioClipManager& m) { m.Play(MenuSounds::Button); }, 1, 1.0f},
      {"Menu Loading", [](AudioClipManager& m) { m.Play(MenuSounds::Loading); }, 2, 1.0f},
      {"Menu LoadingIn", [](AudioClipManager& m) { m.Play(MenuSounds::LoadingIn); }, 3, 0.6f},
      {"Menu LoadingOut", [](AudioClipManager& m) { m.Play(MenuSounds::LoadingOut); }, 4, 0.6f},
      {"Menu VSSound", [](AudioClipManager& m) { m.Play(MenuSounds::VSSound); }, 7, 1.0f},
      {"bare 3", [](AudioClipManager& m) { m.Play(3); }, 3, 1.0f},
      {"bare 4", [](AudioClipManager& m) { m.Play(4); }, 4, 1.0f},
      {"Game EatFood", [](AudioClipManager& m) { m.Play(InGameSounds::EatFood); }, 3, 0.2f},
      {"Game ResultPage", [](AudioClipManager& m) { m.Play(InGameSounds::ResultPage); }, 4, 0.7f},
      {"Game ChallengeComplete", [](AudioClipManager& m) { m.Play(InGameSounds::ChallengeComplete); }, 5, 1.0f},
      {"Game PageEffect", [](AudioClipManager& m) { m.Play(InGameSounds::PageEffect); }, 2, 1.0f},
  };
  AudioClipManager& slots = makeGameSlots();
  for (const Case& c : cases) {
    c.play(slots);
    const auto playing = channelsOf(slots.Sounds[static_cast<std::size_t>(c.slot)]);
    // ASSERT rather than EXPECT, since the next lines index the first element and an empty result
    // would be read out of bounds.
    ASSERT_EQ(playing.size(), 1u) << c.name;
    EXPECT_FLOAT_EQ(playing[0]->volume, c.volume) << c.name;
    EXPECT_FALSE(playing[0]->loop) << c.name;
    // Stopping the voices does not free the sources: their busy time runs on for the clip's 0.5 s,
    // hence 4 ticks of 0.125 s. Without the wait the two sources would be used up after two cases
    // and the third request would be dropped.
    audio.stopAll();
    tick(4);  // both effect sources free again
  }
}

TEST_F(SoundTest, SlotZeroGoesToTheBackgroundPlayerAndRestartsItFromTheBeginning) {
  AudioClipManager& slots = makeGameSlots();
  const AudioClipPtr& track = slots.Sounds[0];
  BGSoundManager& music = *BGSoundManager::Instance();
  void (*const plays[])(AudioClipManager&) = {[](AudioClipManager& m) { m.Play(MenuSounds::BG); },
                                              [](AudioClipManager& m) { m.Play(InGameSounds::BG); },
                                              [](AudioClipManager& m) { m.Play(0); }};
  // From the second pass on, the track is already playing when the pass begins. The time of 5 x
  // 0.125 = 0.625 s therefore also proves that the first call of the pass restarted it.
  for (auto play : plays) {
    play(slots);
    tick(5);
    ASSERT_FLOAT_EQ(music.source()->time(), 0.625f);
    // No frame runs between this call and the checks, so the restart has to take effect
    // immediately. A single channel afterwards shows that the old playback was replaced, not
    // doubled.
    play(slots);  // the same track, already playing
    EXPECT_FLOAT_EQ(music.source()->time(), 0.0f);
    const auto playing = channelsOf(track);
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_TRUE(playing[0]->loop);
    EXPECT_DOUBLE_EQ(playing[0]->position, 0.0);
    EXPECT_FLOAT_EQ(playing[0]->volume, 0.75f);  // the player's volume at creation
  }
  EXPECT_EQ(channelsOf(slots.Sounds[1]).size(), 0u);
  // The track is 2 s long, so a source that did not loop would have ended by now.
  tick(20);  // 2.5 s: the loop runs on past its length
  EXPECT_TRUE(music.source()->isPlaying());
}

TEST_F(SoundTest, EmptyOrMissingSlotsPlayNothingAndMakeNoPlayers) {
  // Three entries give both kinds of unplayable slot: 0 and 1 are in range but null, while -1, 3
  // and 99 are out of range.
  engine.createObject("AudioClipManager").addComponent<AudioClipManager>().Sounds = {nullptr, nullptr,
                                                                                     silentClip(0.5f, "two")};
  AudioClipManager& slots = *AudioClipManager::Instance();
  struct Case {
    int slot;
    bool plays;
  };
  for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, false}, Case{3, false}, Case{99, false}}) {
    EXPECT_EQ(slots.canPlay(c.slot), c.plays) << c.slot;
    slots.Play(c.slot);
  }
  // The named overloads must pass the same checks as the bare number. BG lands on the null slot 0
  // and EatFood on slot 3, one past the end of this list.
  slots.Play(MenuSounds::BG);
  slots.Play(InGameSounds::EatFood);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  EXPECT_EQ(countOf<SoundManager>(), 0);
  EXPECT_EQ(countOf<BGSoundManager>(), 0);

  // A slot that can play sounds only through a player the scene has: none is made for it.
  slots.Play(2);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  EXPECT_EQ(countOf<SoundManager>(), 0);
  // Added outside a build, the player is ready as soon as addComponent returns, so the same
  // request that was lost a moment ago now sounds.
  const SoundManager& effects = engine.createObject("SoundManager").addComponent<SoundManager>();
  slots.Play(2);
  EXPECT_EQ(audio.activeVoiceCount(), 1);
  ASSERT_EQ(effects.AudioSources.size(), 2u);
  EXPECT_EQ(effects.AudioSources[0]->gameObject().name(), "1");
  EXPECT_EQ(effects.AudioSources[1]->gameObject().name(), "2");
  EXPECT_EQ(effects.AudioSources[1]->transform().parent(), &effects.transform());
}

// ---- The two effect sources ----------------------------------------------------------

TEST_F(SoundTest, ThreeEatingSoundsInOneFramePlayTwoAndDropTheThird) {
  AudioClipManager& slots = makeGameSlots();
  const AudioClipPtr& eat = slots.Sounds[static_cast<std::size_t>(InGameSounds::EatFood)];
  // No tick runs between the calls, so the first two requests occupy both sources and the third
  // finds none free.
  for (int i = 0; i < 3; ++i) slots.Play(InGameSounds::EatFood);
  const auto playing = channelsOf(eat);
  ASSERT_EQ(playing.size(), 2u);
  for (const auto* c : playing) EXPECT_FLOAT_EQ(c->volume, 0.2f);
  for (const auto& ref : SoundManager::Instance()->AudioSources) EXPECT_TRUE(ref->isPlayingClip);

  // Still busy while the 0.5 s clip lasts: a louder request is dropped too.
  tick(3);
  slots.Play(InGameSounds::ChallengeComplete);
  EXPECT_EQ(channelsOf(slots.Sounds[5]).size(), 0u);
  tick(1);
  for (const auto& ref : SoundManager::Instance()->AudioSources) EXPECT_FALSE(ref->isPlayingClip);
  // The same request as the one dropped a frame earlier, now accepted. The dropped one was not
  // queued, or there would be more than one channel with this clip.
  slots.Play(InGameSounds::ChallengeComplete);
  EXPECT_EQ(channelsOf(slots.Sounds[5]).size(), 1u);
  EXPECT_EQ(channelsOf(eat).size(), 0u);
}

// Beside an effect source, a routine that waits the clip's length: the source must be busy on
// exactly the frames the routine waits, and the source's sound must last as long.
struct BusyWatcher : Component {
  Ref<PlaySound> player;
  AudioClipPtr clip;
  // The watcher acts on this one frame count only, so a run starts the sound and the routine once.
  std::int64_t startFrame = 1;
  bool waiting = false;
  std::vector<std::pair<bool, bool>> seen;  // (isPlayingClip, waiting) in lateUpdate
  std::vector<bool> sounding;

  Routine waitLikeARoutine() {
    waiting = true;
    // Even a wait of zero length lasts until the next frame, which is why the empty clip is
    // expected to count as busy for one frame.
    co_await wait(clip->length());
    waiting = false;
  }
  void update() override {
    if (Time::frameCount() != startFrame) return;
    SoundManager::Instance()->PlayAudioClip(clip, 1.0f);
    startCoroutine(waitLikeARoutine());
  }
  void lateUpdate() override {
    seen.emplace_back(player->isPlayingClip, waiting);
    sounding.push_back(player->source()->isPlaying());
  }
};

// The expected frames are the length divided by the scaled step, at 60 frames per second. 0.3 s
// takes 18 frames, and at half speed 0.3 / 0.5 = 0.6 s takes 36. A clip of 0.01 s is shorter than
// one frame but still occupies one.
TEST(SoundBusyTest, AnEffectSourceIsBusyExactlyWhileARoutineWaitingTheClipsLengthWaits) {
  struct Case {
    const char* name;
    float seconds;
    float timeScale;
    int busyFrames;
  };
  for (const Case& c :
       {Case{"between steps", 0.3f, 1.0f, 18}, Case{"on a step", 0.5f, 1.0f, 30}, Case{"half speed", 0.3f, 0.5f, 36},
        Case{"within one frame", 0.01f, 1.0f, 1}, Case{"empty clip", 0.0f, 1.0f, 1}}) {
    // The watcher waits for frame 1, so each case needs a new engine with its frame count starting
    // over.
    GameEngine e;
    e.module<AudioModule>();
    SoundManager& effects = e.createObject("SoundManager").addComponent<SoundManager>();
    BusyWatcher& watcher = e.createObject("watcher").addComponent<BusyWatcher>();
    // The first request goes to the first source while both are free, so this is the one to
    // observe.
    watcher.player = effects.AudioSources[0];
    watcher.clip = silentClip(c.seconds, "effect");
    Time::setTimeScale(c.timeScale);
    // 60 frames outlast the longest case, 36, so the return to idle is recorded too.
    e.runFrames(60, 1.0 / 60.0);
    int busy = 0;
    for (std::size_t f = 0; f < watcher.seen.size(); ++f) {
      EXPECT_EQ(watcher.seen[f].first, watcher.seen[f].second) << c.name << " frame " << f;
      // An empty clip keeps its source busy for one frame without having anything to sound, so the
      // two are compared only for clips with a length. At half speed the sound has to stretch
      // along with the busy flag.
      if (c.seconds > 0.0f) EXPECT_EQ(watcher.seen[f].first, watcher.sounding[f]) << c.name << " frame " << f;
      busy += watcher.seen[f].first ? 1 : 0;
    }
    EXPECT_EQ(busy, c.busyFrames) << c.name;
  }
  // This test does not use the fixture, so it has to restore the static time scale itself.
  Time::setTimeScale(1.0f);
}

TEST_F(SoundTest, APauseHoldsTheBusyPeriodOfAnEffectSource) {
  // A time scale of 0 holds the busy period; once time runs again the rest of it passes.
  AudioClipManager& slots = makeGameSlots();
  slots.Play(InGameSounds::EatFood);
  PlaySound& first = *SoundManager::Instance()->AudioSources[0];
  // Uses up 0.25 s of the 0.5 s. The 40 ticks at scale 0 would be 5 s of running time, yet must
  // add nothing. Two more ticks then bring it to 0.375 s, still busy, and 0.5 s, free.
  tick(2);
  Time::setTimeScale(0.0f);
  tick(40);
  EXPECT_TRUE(first.isPlayingClip);
  Time::setTimeScale(1.0f);
  tick(1);
  EXPECT_TRUE(first.isPlayingClip);
  tick(1);
  EXPECT_FALSE(first.isPlayingClip);
}

// ---- Mute and volume --------------------------------------------------------------------

TEST_F(SoundTest, TheSwitchesMuteTheirPlayersAndReachEffectsAlreadyPlaying) {
  AudioClipManager& slots = makeGameSlots();
  slots.Play(InGameSounds::BG);
  slots.Play(InGameSounds::ChallengeComplete);
  LoopSoundManager& loop = *LoopSoundManager::Instance();
  loop.Playclip(slots.Sounds[6]);
  // These pointers are kept for the whole test, so the volumes read later are the live ones on the
  // same channels. No tick runs in this test, so the 0.5 s effect cannot end on its own.
  const auto effect = channelsOf(slots.Sounds[5]);
  const auto track = channelsOf(slots.Sounds[0]);
  const auto hum = channelsOf(slots.Sounds[6]);
  ASSERT_EQ(effect.size(), 1u);
  ASSERT_EQ(track.size(), 1u);
  ASSERT_EQ(hum.size(), 1u);
  ASSERT_FALSE(SETTINGUTILS::soundStatusChanged->empty()) << "the sound players follow the settings' switches";

  struct Case {
    bool music;
    bool sound;
  };
  // The track follows the music switch, the effects and the loop player follow the sound switch.
  // The two mixed cases would expose a player wired to the wrong one, and the last case has to
  // bring back the volumes from before.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
    SETTINGUTILS::music = c.music;
    SETTINGUTILS::sound = c.sound;
    SETTINGUTILS::SetSoundStatus();  // no frame in between: at once
    EXPECT_EQ(BGSoundManager::Instance()->IsMute(), !c.music);
    EXPECT_EQ(loop.IsMute(), !c.sound);
    EXPECT_EQ(SoundManager::Instance()->IsMute(), !c.sound);
    EXPECT_FLOAT_EQ(track[0]->volume, c.music ? 0.75f : 0.0f);
    EXPECT_FLOAT_EQ(hum[0]->volume, c.sound ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(effect[0]->volume, c.sound ? 1.0f : 0.0f);
    EXPECT_TRUE(effect[0]->clip) << "a muted effect runs on";
  }

  // Muted, a later effect plays silently on the other source; unmuting brings both back.
  SETTINGUTILS::sound = false;
  SETTINGUTILS::SetSoundStatus();
  slots.Play(InGameSounds::EatFood);
  const auto eat = channelsOf(slots.Sounds[3]);
  ASSERT_EQ(eat.size(), 1u);
  EXPECT_EQ(eat[0]->volume, 0.0f);
  SETTINGUTILS::sound = true;
  SETTINGUTILS::SetSoundStatus();
  // Unmuting restores a source's own volume, not a common one: 0.2 for this effect and 1.0 for the
  // one started earlier.
  EXPECT_FLOAT_EQ(eat[0]->volume, 0.2f);
  EXPECT_FLOAT_EQ(effect[0]->volume, 1.0f);
}

TEST_F(SoundTest, VolumeAndMuteEventsReachEverySourceAndStopWithIt) {
  SoundManager& effects = engine.createObject("SoundManager").addComponent<SoundManager>();
  const AudioClipPtr clip = silentClip(1.0f, "effect");
  effects.PlayAudioClip(clip, 0.2f);
  // SetVolume takes a percentage, so 50 becomes 0.5. It replaces the 0.2 of the effect already
  // playing and also sets the idle source.
  effects.SetVolume(50.0f);
  EXPECT_FLOAT_EQ(channelsOf(clip)[0]->volume, 0.5f);
  for (const auto& ref : effects.AudioSources) EXPECT_FLOAT_EQ(ref->source()->volume(), 0.5f);

  // A source that is switched off hears nothing; back on, it hears the next change.
  PlaySound& second = *effects.AudioSources[1];
  // The second source misses the mute event while inactive, and activating it does not catch up.
  // Muting again is therefore no repetition: it is the event that finally reaches it.
  second.gameObject().setActive(false);
  effects.IsMute(true);
  EXPECT_TRUE(effects.AudioSources[0]->source()->mute());
  EXPECT_FALSE(second.source()->mute());
  second.gameObject().setActive(true);
  effects.IsMute(true);
  EXPECT_TRUE(second.source()->mute());

  // Sources made after a mute start muted and at full volume.
  PlaySound& third = effects.CreateAudioSource();
  EXPECT_TRUE(third.source()->mute());
  EXPECT_FLOAT_EQ(third.source()->volume(), 1.0f);
  EXPECT_EQ(third.gameObject().name(), "3");

  // The events are static and outlive the sources, so a subscription left behind would call into a
  // destroyed object. The tick lets the destruction finish before the lists are checked.
  engine.destroy(effects.gameObject());
  tick();
  EXPECT_TRUE(SoundManager::MuteEvent->empty());
  EXPECT_TRUE(SoundManager::SetVolumeEvent->empty());
  SoundManager::MuteEvent->invoke(false);  // nobody left to reach
}

TEST_F(SoundTest, EffectSourcesComeFromTheCustomTemplateWhenOneIsSet) {
  const Template source{"CustomSource", [](Engine& e) -> GameObject& {
                          GameObject& o = e.createObject("CustomSource");
                          // The tag marks sources made from this template. Sources made without
                          // one carry "Untagged", as the last check of the test relies on.
                          o.setTag("EffectSource");
                          o.addComponent<AudioSource>().setPlayOnAwake(false);
                          return o;
                        }};
  // The two sources are created when the build ends, so the mute flag and the template have to be
  // set before endBuild to have an effect on them.
  engine.beginBuild();
  SoundManager& effects = engine.createObject("SoundManager").addComponent<SoundManager>();
  effects.isMute = true;
  effects.CustomAudioSourceTemplate = source;
  engine.endBuild();
  ASSERT_EQ(effects.AudioSources.size(), 2u);
  for (const auto& ref : effects.AudioSources) {
    EXPECT_EQ(ref->gameObject().tag(), "EffectSource");
    EXPECT_TRUE(ref->source()->mute());
    EXPECT_EQ(ref->transform().parent(), &effects.transform());
  }

  // Setting the template through a play call keeps it for sources made later.
  effects.Clips = {silentClip(0.5f, "zero"), silentClip(0.5f, "one")};
  // The empty template replaces the custom one, and 1 is an index into Clips. The player is still
  // muted, yet the clip takes up a channel, as a muted source plays on silently.
  effects.PlayAudioClip(Template{}, 1);
  EXPECT_FALSE(effects.CustomAudioSourceTemplate);
  EXPECT_EQ(channelsOf(effects.Clips[1]).size(), 1u);
  effects.PlayAudioClip(5);  // no such clip
  EXPECT_EQ(audio.activeVoiceCount(), 1);
  EXPECT_EQ(effects.CreateAudioSource().gameObject().tag(), "Untagged");
}

// ---- Across scene loads -------------------------------------------------------------------

TEST_F(SoundTest, ASceneLoadStopsTheEffectsAtOnceWhileTheTrackPlaysOnInTheKeptPlayers) {
  std::vector<AudioClipPtr> menuClips = {silentClip(2.0f, "menuTrack"), silentClip(1.0f, "click")};
  std::vector<AudioClipPtr> gameClips = {silentClip(2.0f, "gameTrack"), silentClip(1.0f, "blip")};
  // The builders hold the clip lists by reference, so the lists must outlive the loads. makeSlots
  // takes its argument by value, which leaves the originals intact for comparison later.
  const auto scene = [this](std::vector<AudioClipPtr>& clips) {
    return [this, &clips](Engine&) {
      makeSlots(clips);
      engine.createObject("SceneThing");
    };
  };
  engine.scenes().add("Menu", scene(menuClips));
  engine.scenes().add("GameScene", scene(gameClips));
  engine.scenes().loadImmediate("Menu");
  SoundManager* effects = SoundManager::Instance();
  BGSoundManager* music = BGSoundManager::Instance();
  // A Ref becomes false once its object is destroyed, which is how the test sees the menu's loop
  // player go. The other two are plain pointers, since those players are expected to survive the
  // load.
  const Ref<LoopSoundManager> menuLoop = LoopSoundManager::Instance();
  AudioClipManager::Instance()->Play(MenuSounds::BG);
  AudioClipManager::Instance()->Play(MenuSounds::Button);
  AudioClipManager::Instance()->Play(MenuSounds::Button);
  tick(2);
  ASSERT_EQ(channelsOf(menuClips[1]).size(), 2u);

  engine.scenes().load("GameScene");
  tick();
  EXPECT_EQ(channelsOf(menuClips[1]).size(), 0u) << "effects stop when the scene has loaded";
  ASSERT_EQ(channelsOf(menuClips[0]).size(), 1u) << "the track plays on";
  // Two ticks before the load and one with it make 3 x 0.125 = 0.375 s, so the track neither
  // restarted nor skipped a step.
  EXPECT_DOUBLE_EQ(channelsOf(menuClips[0])[0]->position, 0.375);
  EXPECT_TRUE(BGSoundManager::Instance()->source()->isPlaying());

  // The kept players are the first scene's; the new scene's copies remove themselves.
  EXPECT_EQ(SoundManager::Instance(), effects);
  EXPECT_EQ(BGSoundManager::Instance(), music);
  // The new scene's duplicate players need one more frame to disappear, so they are counted only
  // after this tick.
  tick();
  EXPECT_EQ(countOf<SoundManager>(), 1);
  EXPECT_EQ(countOf<BGSoundManager>(), 1);
  EXPECT_EQ(countOf<AudioSource>(), 4) << "two effect sources, the track's and the loop player's";
  EXPECT_NE(engine.find("SceneThing"), nullptr);
  EXPECT_EQ(effects->AudioSources.size(), 2u);
  EXPECT_EQ(effects->transform().children().size(), 2u);
  // The clip manager and the loop player are the new scene's.
  EXPECT_FALSE(menuLoop);
  ASSERT_NE(LoopSoundManager::Instance(), nullptr);
  EXPECT_EQ(AudioClipManager::Instance()->Sounds, gameClips);

  // The clicks last 1 s, or 8 ticks. 2 + 1 + 1 + 7 = 11 ticks have passed since they started, so
  // the button request below finds a free source.
  tick(7);  // the stopped effects' busy time has passed
  AudioClipManager::Instance()->Play(InGameSounds::BG);
  EXPECT_EQ(channelsOf(menuClips[0]).size(), 0u);
  EXPECT_EQ(channelsOf(gameClips[0]).size(), 1u);
  AudioClipManager::Instance()->Play(InGameSounds::Button);
  EXPECT_EQ(channelsOf(gameClips[1]).size(), 1u);
}

TEST_F(SoundTest, BackgroundPauseResumeStopAndTheDelayedFullVolume) {
  AudioClipManager& slots = makeGameSlots();
  BGSoundManager& music = *BGSoundManager::Instance();
  slots.Play(0);
  tick(3);
  music.PauseSound();
  tick(5);
  EXPECT_FALSE(music.source()->isPlaying());
  music.ResumeSound();
  EXPECT_FLOAT_EQ(music.source()->time(), 0.375f) << "resumes where it paused";

  // The new volume arrives after 1 s, which is 8 ticks: after 7 the player still has its 0.75, and
  // the next one brings 1.0.
  slots.startCoroutine(slots.BGvolumeChanger(1.0f));
  tick(7);
  EXPECT_FLOAT_EQ(music.source()->volume(), 0.75f);
  tick(1);
  EXPECT_FLOAT_EQ(music.source()->volume(), 1.0f);
  EXPECT_FLOAT_EQ(channelsOf(slots.Sounds[0])[0]->volume, 1.0f);

  music.StopPlaying();
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  music.StopPlaying();  // not playing: nothing to do
  // After a stop, unlike after a pause, the position is lost but the clip is kept, so resuming
  // starts the track at 0.
  music.ResumeSound();  // plays the track again from its start
  EXPECT_FLOAT_EQ(music.source()->time(), 0.0f);
  EXPECT_TRUE(music.source()->isPlaying());
}

TEST_F(SoundTest, ADelayedSlotPlaysOneFrameLaterAtHalfVolume) {
  AudioClipManager& slots = makeGameSlots();
  // Starting the routine must not play anything by itself. The half volume sets this path apart
  // from Play, which gives the same slot 1.0.
  slots.startCoroutine(slots.PlaywithDelay(5));
  slots.startCoroutine(slots.PlaywithDelay(42));  // no such slot: nothing
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  tick();
  const auto playing = channelsOf(slots.Sounds[5]);
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_FLOAT_EQ(playing[0]->volume, 0.5f);
  EXPECT_EQ(audio.activeVoiceCount(), 1);
}

// ---- The loop player ----------------------------------------------------------------------

TEST_F(SoundTest, TheLoopPlayerResumesAPausedClipAndIgnoresAnotherOne) {
  LoopSoundManager& loop = engine.createObject("LoopSoundManager").addComponent<LoopSoundManager>();
  EXPECT_EQ(loop.gameObject().name(), "LoopSoundManager");
  const AudioClipPtr hum = silentClip(1.0f, "hum");
  const AudioClipPtr other = silentClip(1.0f, "other");

  loop.Pause();  // nothing plays: not a pause
  EXPECT_FALSE(loop.isPauseCalled);
  loop.Playclip(hum);
  tick(3);
  loop.Pause();
  EXPECT_TRUE(loop.isPauseCalled);
  tick(4);
  // While paused, a request for any clip acts as a resume: the hum goes on from 3 x 0.125 = 0.375
  // s and the requested clip is discarded.
  loop.Playclip(other);
  EXPECT_FALSE(loop.isPauseCalled);
  EXPECT_EQ(loop.source()->clip(), hum);
  EXPECT_FLOAT_EQ(loop.source()->time(), 0.375f);
  EXPECT_EQ(channelsOf(other).size(), 0u);
  // 0.375 s plus 10 x 0.125 s is 1.625 s, beyond the 1 s clip.
  tick(10);  // past its length: it loops
  EXPECT_TRUE(loop.source()->isPlaying());

  // Not paused, another clip replaces it from the start; an empty one only stops it.
  loop.Playclip(other);
  EXPECT_EQ(channelsOf(hum).size(), 0u);
  EXPECT_FLOAT_EQ(loop.source()->time(), 0.0f);
  loop.Pause();
  loop.Resume();
  EXPECT_FALSE(loop.isPauseCalled);
  EXPECT_TRUE(loop.source()->isPlaying());
  loop.Stop();
  EXPECT_FALSE(loop.isPauseCalled);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  loop.Playclip(nullptr);
  EXPECT_EQ(audio.activeVoiceCount(), 0);
  loop.SetVolume(40.0f);
  EXPECT_FLOAT_EQ(loop.source()->volume(), 0.4f);
}

TEST_F(SoundTest, SwitchesReadBeforeAnySoundPlayerExistsStillMuteThePlayersMadeLater) {
  // The switches are stored as off and loaded before any player exists, so no event can deliver
  // them. Players made later have to read the current state when they are created.
  platform::preferences().setInt("mkey", 0);
  platform::preferences().setInt("skey", 0);
  ASSERT_TRUE(SETTINGUTILS::soundStatusChanged->empty()) << "as at start-up: no player follows the switches yet";
  SETTINGUTILS::GetSaved_MusicStatus();
  SETTINGUTILS::GetSaved_SoundStatus();
  ASSERT_EQ(countOf<SoundManager>() + countOf<BGSoundManager>() + countOf<LoopSoundManager>(), 0);

  const SoundPlayers players = addSoundPlayers(engine, SoundScene::Game);
  EXPECT_TRUE(BGSoundManager::Instance()->IsMute());
  EXPECT_TRUE(players.loop->IsMute());
  EXPECT_TRUE(players.loopSource->mute()) << "the booster hum too";
  EXPECT_TRUE(SoundManager::Instance()->IsMute());
  for (const auto& source : SoundManager::Instance()->AudioSources) EXPECT_TRUE(source->source()->mute());

  SETTINGUTILS::music = true;  // and the switches still reach them afterwards
  SETTINGUTILS::saveMusicKey();
  EXPECT_FALSE(BGSoundManager::Instance()->IsMute());
  // Only the music switch was turned on. The loop player follows the sound switch and has to stay
  // muted.
  EXPECT_TRUE(players.loop->IsMute());
}

// ---- Scene data --------------------------------------------------------------------------

TEST_F(SoundTest, SceneBuildersGetEverySlotAndAGameLoopThatHonoursTheSoundSwitch) {
  engine.scenes().add("Menu", [](Engine& e) { addSoundPlayers(e, SoundScene::Menu); });
  // Declared outside the builder, which fills it when the scene is built. It holds nothing before
  // the tick that carries out the load.
  SoundPlayers game;
  engine.scenes().add("GameScene", [&game](Engine& e) { game = addSoundPlayers(e, SoundScene::Game); });
  engine.scenes().loadImmediate("Menu");
  AudioClipManager& menu = *AudioClipManager::Instance();
  ASSERT_EQ(menu.Sounds.size(), 8u);
  for (int slot = 0; slot < 8; ++slot) EXPECT_TRUE(menu.canPlay(slot)) << slot;

  SETTINGUTILS::music = true;
  // Switched off before the game scene is built, so its new loop player has to pick up the state
  // on creation instead of through an event.
  SETTINGUTILS::sound = false;
  SETTINGUTILS::SetSoundStatus();
  engine.scenes().load("GameScene");
  tick();
  ASSERT_TRUE(game.clips && game.loop && game.loopSource);
  EXPECT_EQ(AudioClipManager::Instance(), game.clips.get());
  // This compares clip pointers, so it holds only while gameSoundClips returns the same clip
  // objects on each call.
  EXPECT_EQ(game.clips->Sounds, gameSoundClips());
  EXPECT_EQ(game.loopSource->clip(), gameSoundClips()[static_cast<std::size_t>(InGameSounds::playerBooster)]);
  EXPECT_TRUE(game.loopSource->loop());
  EXPECT_FALSE(game.loopSource->isPlaying());
  EXPECT_TRUE(game.loop->IsMute()) << "sound was off when the match began";

  // The match manager plays and stops this source for the player's sprint.
  game.loopSource->play();
  // 200 x 0.125 = 25 s, long enough to tell a looping source from one that plays its clip once.
  tick(200);
  EXPECT_TRUE(game.loopSource->isPlaying());
  SETTINGUTILS::sound = true;
  SETTINGUTILS::SetSoundStatus();
  EXPECT_FALSE(game.loop->IsMute());
  EXPECT_EQ(LoopSoundManager::Instance(), game.loop.get());
}

}  // namespace
