#pragma once
// "Progress could not be saved": shown once per run, over every scene, the first time the
// preference store cannot keep a change (a full disk, a store it may not write), so a player is
// not left believing in coins or a skin that the next launch will not have.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {
class CanvasGroup;
}

class SaveNotice : public platform::Component {
 public:
  static constexpr const char* kText = "Progress could not be saved";
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kShowSeconds = 3.5f;

  platform::Ref<platform::CanvasGroup> card;  // the notice; hidden until needed

  void awake() override;
  void onDestroy() override;

  // Shows the notice, the first time only.
  void show();
  [[nodiscard]] bool shown() const noexcept { return shown_; }

 private:
  std::uint64_t store_ = 0;  // the store listened to (its serial)
  platform::ListenerId listener_ = platform::ListenerId::None;
  bool shown_ = false;
};
