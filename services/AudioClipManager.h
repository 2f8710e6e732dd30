#pragma once
// The scene's sound slots: callers name a slot by MenuSounds / InGameSounds or by number; slot 0
// is the background track. Playing a slot goes through the effect and background players of the
// sound service, which add Play here.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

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

  static inline platform::Ref<AudioClipManager> _instance;
  // The cached manager, else the first one found in the loaded scene (then cached); null if none.
  static AudioClipManager* Instance();
  static void resetStatics();

  // True when the slot exists and holds a clip.
  [[nodiscard]] bool canPlay(int index) const noexcept;
};
