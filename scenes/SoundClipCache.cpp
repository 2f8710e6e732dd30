#include "scenes/SoundClipCache.h"

#include <chrono>
#include <future>
#include <mutex>
#include <span>
#include <system_error>

#include "platform/audio/Synth.h"
#include "platform/core/Log.h"
#include "scenes/SoundSlots.h"

namespace {

struct ClipSet {
  std::vector<platform::AudioClipPtr> clips;
  double milliseconds = 0.0;
};

template <class Slot>
ClipSet make(std::span<const SoundSlot<Slot>> slots) {
  const auto begin = std::chrono::steady_clock::now();
  ClipSet set;
  set.clips.reserve(slots.size());
  for (const SoundSlot<Slot>& s : slots) set.clips.push_back(platform::synth::toClip(s.name, s.compose()));
  set.milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
  return set;
}

ClipSet makeMenuSet() { return make(menuSoundSlots()); }
ClipSet makeGameSet() { return make(gameSoundSlots()); }

// The set asked for first is made on the calling thread; the other one meanwhile on a worker, so
// the first scene waits for half the work and later scenes for none. Making clips touches no
// shared state: the noise is seeded locally and the synthesiser's sine table is built before main.
class Bank {
 public:
  const ClipSet& get(SoundScene scene) {
    std::call_once(started_, [this, scene] {
      std::shared_future<ClipSet>& mine = scene == SoundScene::Menu ? menu_ : game_;
      std::shared_future<ClipSet>& other = scene == SoundScene::Menu ? game_ : menu_;
      ClipSet (*makeOther)() = scene == SoundScene::Menu ? &makeGameSet : &makeMenuSet;
      ClipSet (*makeMine)() = scene == SoundScene::Menu ? &makeMenuSet : &makeGameSet;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
      other = std::async(std::launch::deferred, makeOther).share();  // a browser build has no threads
#else
      try {
        other = std::async(std::launch::async, makeOther).share();
      } catch (const std::system_error&) {
        other = std::async(std::launch::deferred, makeOther).share();
      }
#endif
      mine = std::async(std::launch::deferred, makeMine).share();
    });
    const ClipSet& set = (scene == SoundScene::Menu ? menu_ : game_).get();
    if (!logged_[static_cast<int>(scene)]) {
      logged_[static_cast<int>(scene)] = true;
      platform::logInfo("sound: %s clips made in %.1f ms", scene == SoundScene::Menu ? "menu" : "game",
                        set.milliseconds);
    }
    return set;
  }

 private:
  std::once_flag started_;
  std::shared_future<ClipSet> menu_;
  std::shared_future<ClipSet> game_;
  bool logged_[2] = {false, false};
};

Bank& bank() {
  static Bank made;
  return made;
}

}  // namespace

const std::vector<platform::AudioClipPtr>& soundClips(SoundScene scene) { return bank().get(scene).clips; }
const std::vector<platform::AudioClipPtr>& menuSoundClips() { return soundClips(SoundScene::Menu); }
const std::vector<platform::AudioClipPtr>& gameSoundClips() { return soundClips(SoundScene::Game); }

double soundBankMilliseconds() {
  return bank().get(SoundScene::Menu).milliseconds + bank().get(SoundScene::Game).milliseconds;
}
