#pragma once
// The scene's sound slots and the one entry point the game plays sounds through: callers name a
// slot by MenuSounds (menu scene) or InGameSounds (game scene), or by a bare slot number. Slot 0
// is the background track, which goes to the BGSoundManager; every other slot is an effect of the
// SoundManager. One per scene; empty or missing slots are skipped.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/time/Routine.h"

enum class MenuSounds : std::int32_t {
  BG = 0,
  Button = 1,
  Loading = 2,
  LoadingIn = 3,
  LoadingOut = 4,
  MenuIntro = 5,
  CharacterSound = 6,
  VSSound = 7,
};

enum class InGameSounds : std::int32_t {
  BG = 0,
  Button = 1,
  PageEffect = 2,
  EatFood = 3,
  ResultPage = 4,
  ChallengeComplete = 5,
  playerBooster = 6,
  AIBooster = 7,
};

class AudioClipManager : public platform::Component {
 public:
  std::vector<platform::AudioClipPtr> Sounds;  // by slot; an entry may be empty

  static inline platform::Registered<AudioClipManager> _instance;
  // The registered instance; null when the run has none.
  static AudioClipManager* Instance();

  // Slot 0 to the background player; LoadingIn and LoadingOut as effects at volume 0.6, the rest at 1.
  void Play(MenuSounds menuSound);
  // Slot 0 to the background player; EatFood at volume 0.2, ResultPage at 0.7, the rest at 1.
  void Play(InGameSounds soundIndex);
  // Slot 0 to the background player; any other slot as an effect at volume 1.
  void Play(int soundIndex);

  // Through the scene's manager; nothing when the scene has none.
  static void playSound(MenuSounds slot);
  static void playSound(InGameSounds slot);
  static void playSound(int slot);
  // The Button slot, the same in both scenes.
  static void playButtonSound() { playSound(MenuSounds::Button); }
  static_assert(static_cast<int>(MenuSounds::Button) == static_cast<int>(InGameSounds::Button));

  void awake() override;

  // True when the slot exists and holds a clip.
  [[nodiscard]] bool canPlay(int index) const noexcept;

  // Routine for this component: after one frame, the slot as an effect at volume 0.5 (an empty
  // slot plays nothing; one outside Sounds is ignored).
  platform::Routine PlaywithDelay(int soundIndex);
  // Routine: after waitTime seconds of scaled time, the background volume goes to 100 %.
  platform::Routine BGvolumeChanger(float waitTime);

 private:
  void playSlot(int index, float effectVolume);
};
