#pragma once
// The main menu of the scene "Menu": coins, level, last and best size, the name field and the
// four mode buttons, which write the match-wide settings and load "GameScene" (or, every few
// matches, first open the big-snake offer); the skin, settings and rate buttons. It dresses the
// showcase snakes behind it in random skins.
//
// Frame phases: set-up at creation (awake) and at first activation (start, which opens the
// menu); everything else runs from button handlers, tweens and scheduled calls. The root carries
// the platform::Page, shown from the start, with the entrance the scene gives it.
#include <memory>
#include <string>
#include <vector>

#include "match/GameManagerWrendle.h"
#include "menu/PlayerNameRule.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Page.h"

namespace platform {
class GameObject;
class Image;
class InputField;
class Label;
struct Material;
}  // namespace platform

class menuPageHandler : public platform::Component {
 public:
  static constexpr int kMinNameLength = PlayerNameRule::kMinLength;  // visible characters
  static constexpr float kPlayButtonY = -180.0f;

  static inline platform::Registered<menuPageHandler> mee;
  platform::Ref<platform::GameObject> watchvideopoup;  // activated before the endless button's offer
  platform::Ref<platform::GameObject> title;
  platform::Ref<platform::GameObject> LBBtn;         // hidden at start and never shown
  platform::Ref<platform::GameObject> changeFidget;  // the skin-page button
  platform::Ref<platform::GameObject> settings;
  platform::Ref<platform::GameObject> rate;
  platform::Ref<platform::GameObject> playOnlineBtn, playAIBtn, playChallengeBtn, playBattleBtn;
  platform::Vector3 titlePos{}, LBBtnPos{}, changeFidgetPos{}, settingsPos{}, ratePos{}, inviteBtnPos{};
  struct LastName {
    std::string playerName;
  };
  static inline platform::Setting<&LastName::playerName> playerName;  // the field's text at the last mode-button press
  platform::Ref<platform::InputField> nameEntryObj;
  platform::Ref<platform::Label> finalScore, bestScore, PlayerLevelTxt;
  platform::Ref<platform::GameObject> leaderBoardContent, playerDetail, leaderBoardObj, leaderBoardLoading,
      myLeaderBoardObj;
  platform::Ref<platform::GameObject> titleParticleEffect;
  platform::Ref<platform::GameObject> NameEntryBtn;  // the name-entry group
  platform::Ref<platform::GameObject> ScoreObj;      // the size / best-size group
  platform::Ref<platform::Label> dummyPlayfabID, dummyCountryID;
  std::vector<std::shared_ptr<platform::Material>> snakeMaterial1;  // heads and even segments, by skin
  std::vector<std::shared_ptr<platform::Material>> snakeMaterial2;  // odd segments, by skin
  std::vector<platform::Ref<platform::GameObject>> snakes;          // the showcase snakes (snakeDummy)
  platform::Ref<platform::GameObject> loadingImg;
  platform::Ref<platform::Label> coinsTxt;
  platform::Ref<platform::Image> NameEntryBackAnimPatch;  // its fill runs as the name hint
  bool isOpenLB = false;
  float dummyDelay = 0.1f;  // base delay of the entrance, seconds
  // The rate button's entrance, played only while the game is not rated (from the scene).
  platform::PageTween rateEntrance;

  // ---- mode buttons ----
  void playOnline();
  void playAgainstAI();
  void playChallengeMode();
  void playBattleMode();
  // ---- other handlers ----
  void changeFidgetClick();
  void settingsClick();
  void rateClick();
  void shareClick();
  void leaderBoardClick();
  void hideLeaderBoard();

  // Shows the menu with its entrance (coins, level, buttons); the name hint runs while no name
  // is stored.
  void open();
  void close();
  void displayCoins();
  // Random skins for the showcase snakes.
  void setSnakeTextures();
  // Ends the name hint (every tween on the menu's own object); the name is not used.
  void setPlayerName(const std::string& nameOfPlayer);
  // One step of the name hint.
  void loopAmount(float currentVal);
  void animateAvatarBtn();
  void showTitleParticle();

  void awake() override;
  void start() override;

 private:
  enum class Offer { Never, AtFour, AtFourFromLevelFour, AtFourWithPopup };
  void startMatch(MatchKind kind, Offer offer);
};
