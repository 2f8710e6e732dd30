/*
 * Runs the SDL_mixer back end for real on SDL's dummy driver and checks it against the mixer's own
 * counters and volumes. The environment variable is set first, then the engine opens the device,
 * and one looping source is taken through play, mute, time scale pause, restart and stop. Where
 * the device cannot be opened the test is skipped rather than failed.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/app/EngineModules.h"
#include "platform/audio/AudioModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/audio/Synth.h"
#include "platform/core/Engine.h"
#include "platform/time/Time.h"

using namespace platform;

namespace {

// Points SDL at its dummy audio driver for the test's lifetime, restoring the caller's choice.
class DummyAudioDriver {
 public:
  DummyAudioDriver() {
    // Copied into a string, since the pointer from getenv may go stale once setenv changes the
    // variable.
    if (const char* v = std::getenv("SDL_AUDIODRIVER")) previous_ = v;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  ~DummyAudioDriver() {
    // The optional keeps a variable that was unset apart from one set to an empty string, and each
    // is restored as it was.
    if (previous_) setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
  }
  // A copy would restore the environment a second time, possibly while another guard is still in
  // use.
  DummyAudioDriver(const DummyAudioDriver&) = delete;
  DummyAudioDriver& operator=(const DummyAudioDriver&) = delete;

 private:
  std::optional<std::string> previous_;
};

int pausedChannels() { return Mix_Paused(-1); }

TEST(AudioSdlMixerTest, OpensOnTheDummyDriverAndPlaysThroughTheMixer) {
  // Declared before the engine, so it is destroyed after it and the dummy driver stays selected
  // while the device closes.
  DummyAudioDriver driver;
  platform::EngineWithModules engine;
  AudioModule& audio = engine.module<AudioModule>();
  if (!audio.openDevice(true)) GTEST_SKIP() << "SDL_mixer cannot open the dummy audio driver here: " << SDL_GetError();
  auto* device = dynamic_cast<SdlMixerBackend*>(&audio.backend());
  ASSERT_NE(device, nullptr);
  EXPECT_STREQ(device->driverName(), "dummy");
  EXPECT_EQ(device->channelCount(), AudioModule::kChannels);

  AudioClipPtr clip = synth::toClip("tone", synth::tone(synth::Wave::Sine, 440.0f, 2.0f, 0.2f));
  AudioSource& source = engine.createObject("s").addComponent<AudioSource>(
      AudioSourceSettings{.clip = clip, .loop = true, .volume = 0.5f, .playOnAwake = false});
  source.play();
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(device->cachedClipCount(), 1u);
  // Just one channel is playing at this point, so the loop can end on only one index.
  int channel = -1;
  for (int i = 0; i < device->channelCount(); ++i)
    if (Mix_Playing(i)) channel = i;
  ASSERT_GE(channel, 0);
  // A volume of -1 asks without changing anything. Source volume 0.5 gives half of the mixer's
  // maximum.
  EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 2);

  source.setMute(true);
  EXPECT_EQ(Mix_Volume(channel, -1), 0);
  source.setMute(false);

  // The time scale's pause reaches the mixer; playing again is the same chunk, not a new one.
  Time::setTimeScale(0.0f);
  // Unlike mute, the time scale needs a frame to reach the mixer.
  engine.runFrames(1);
  EXPECT_EQ(pausedChannels(), 1);
  Time::setTimeScale(1.0f);
  engine.runFrames(1);
  EXPECT_EQ(pausedChannels(), 0);
  source.play();
  EXPECT_EQ(device->cachedClipCount(), 1u);
  EXPECT_TRUE(source.isPlaying());

  source.stop();
  // This wait is in real time, because simulated frames do not move the device along. The frame
  // after it lets the back end take note of the end.
  SDL_Delay(60);  // the stop fades out over a few milliseconds of device time
  engine.runFrames(1);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_FALSE(device->isSounding(channel));
}

}  // namespace
