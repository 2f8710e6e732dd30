#pragma once
// The popup of a reached kill target, which has raised the player level: a reward of 100 coins to
// claim, a video worth 1000 coins, and the way to the menu (or, by the skin-page rule, the skin
// page). Opened by the match manager's target step; the root carries a Page with the entrance
// the scene gives it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "progress/MatchOutcome.h"

namespace platform {
class GameObject;
class Label;
}  // namespace platform

class LevelUpPop : public platform::Component {
 public:
  platform::Ref<platform::GameObject> claimBtn;
  platform::Ref<platform::GameObject> homeBtn;
  platform::Ref<platform::Label> RewardValueTxt;
  platform::Ref<platform::GameObject> popUp;
  platform::Ref<platform::GameObject> WatchVideoBtn;
  bool lvluppage = false;  // a video was asked for here and its reward is due

  static inline platform::Registered<LevelUpPop> mee;

  static constexpr std::int32_t kLevelUpCoins = ::kLevelUpCoins;

  void Open();
  // The 100 coins (once), an interstitial, then the skin-page rule.
  void claimClick();
  void homeBtnClick();
  void watchVideoBtnClick();

  void awake() override;

 private:
  bool claimed_ = false;
};
