#pragma once
// The process-wide player of short effects: a fixed pool of effect sources (PlaySound), each
// handed out while it is free. Lives for the whole run (kept across scene loads); a second copy
// found in a later scene destroys itself. Volume and mute reach every source through two events.
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"

class PlaySound;

// A multicast event keyed by subscriber, so a subscriber can leave without naming its delegate
// again. Raising with no subscribers does nothing. Main thread only; subscribing allocates, raising
// does not. Delegates may subscribe and unsubscribe while it is raised: a newcomer hears the next
// raise, a leaver no more.
template <class... Args>
class SoundEvent {
 public:
  using Delegate = std::function<void(Args...)>;

  // A second subscription of the same subscriber replaces its delegate.
  void subscribe(const void* subscriber, Delegate delegate) {
    for (Entry& e : entries_)
      if (e.subscriber == subscriber) {
        if (raising_ > 0) break;  // replaced below, once the raise is over
        e.delegate = std::move(delegate);
        return;
      }
    for (Entry& e : pending_)
      if (e.subscriber == subscriber) {
        e.delegate = std::move(delegate);
        return;
      }
    (raising_ > 0 ? pending_ : entries_).push_back({subscriber, std::move(delegate)});
  }
  void unsubscribe(const void* subscriber) {
    for (Entry& e : entries_)
      if (e.subscriber == subscriber) e.subscriber = nullptr;
    std::erase_if(pending_, [subscriber](const Entry& e) { return e.subscriber == subscriber; });
    if (raising_ == 0) settle();
  }
  [[nodiscard]] bool empty() const noexcept {
    for (const Entry& e : entries_)
      if (e.subscriber) return false;
    return pending_.empty();
  }
  // In subscription order.
  void raise(Args... args) {
    ++raising_;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].subscriber && entries_[i].delegate) entries_[i].delegate(args...);
    if (--raising_ == 0) settle();
  }
  void clear() {
    entries_.clear();
    pending_.clear();
    raising_ = 0;
  }

 private:
  struct Entry {
    const void* subscriber;
    Delegate delegate;
  };
  void settle() {
    std::erase_if(entries_, [](const Entry& e) { return e.subscriber == nullptr; });
    for (Entry& p : pending_) {
      bool replaced = false;
      for (Entry& e : entries_)
        if (e.subscriber == p.subscriber) {
          e.delegate = std::move(p.delegate);
          replaced = true;
        }
      if (!replaced) entries_.push_back(std::move(p));
    }
    pending_.clear();
  }
  std::vector<Entry> entries_;
  std::vector<Entry> pending_;  // subscribed while raising
  int raising_ = 0;
};

class SoundManager : public platform::Component {
 public:
  using SetVolumeDelegate = SoundEvent<float>::Delegate;  // fraction 0..1
  using MuteDelegate = SoundEvent<bool>::Delegate;

  // ---- fields, in declared order ----
  platform::Template CustomAudioSourceTemplate;  // optional: copied for each effect source
  std::vector<platform::AudioClipPtr> Clips;      // for playing by number
  std::vector<platform::Ref<PlaySound>> AudioSources;
  bool isMute = false;

  static inline platform::Ref<SoundManager> _instance;
  static inline SoundEvent<float> SetVolumeEvent;
  static inline SoundEvent<bool> MuteEvent;

  // The kept instance, else the first one in the loaded scene, else a new object "SoundManager".
  // Null only without an engine.
  static SoundManager* Instance();

  // Makes one effect source under this object and returns its PlaySound.
  PlaySound& CreateAudioSource();
  // Plays the clip on the first free source; dropped when every source is busy or the clip is empty.
  void PlayAudioClip(const platform::AudioClipPtr& clip, float volume);
  // Entry clipNo of Clips at volume 1; a number outside Clips does nothing.
  void PlayAudioClip(int clipNo);
  void PlayAudioClip(const platform::Template& customAudioSourceTemplate, const platform::AudioClipPtr& clip);
  void PlayAudioClip(const platform::Template& customAudioSourceTemplate, int clipNo);
  // Raises SetVolumeEvent with percent / 100.
  void SetVolume(float percent);
  [[nodiscard]] bool IsMute() const noexcept { return isMute; }
  // Stores the flag and raises MuteEvent with it.
  void IsMute(bool value);

  // The settings' switches: the background player's mute = !musicOn, the loop and effect players'
  // mute = !soundOn (creating players that are missing). Nothing without an engine.
  static void ApplySoundSwitches(bool musicOn, bool soundOn);
  // Connects the settings' switches to ApplySoundSwitches unless something else is connected.
  static void InstallSoundSwitches();

  // Restores the statics (tests): no instance, no subscribers.
  static void resetStatics();

  void awake() override;

  // After every scene load (from the engine's scene hook): every source stops at once.
  void onSceneLoaded();

 private:
  bool isSecondCopy_ = false;
};
