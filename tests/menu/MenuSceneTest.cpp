// The scene "Menu": the first launch and the start-up routing of later launches, the mode
// buttons and their big-snake offer, the settings page and the offer popup, pressed through the
// interface as a player would.
#include <gtest/gtest.h>

#include <string>

#include "menu/BackButton.h"
#include "menu/RatePopHandler.h"
#include "menu/menuPageHandler.h"
#include "menu/settingsPage.h"
#include "menu/watchVideoPop2.h"
#include "platform/time/Tween.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiModule.h"
#include "progress/PrefKeys.h"
#include "progress/SETTINGUTILS.h"
#include "progress/StoreManager.h"
#include "services/BGSoundManager.h"
#include "services/SoundManager.h"
#include "support/MenuTestWorld.h"

using platform::GameObject;
using platform::Vector3;
using Mode = MatchKind;

namespace {

struct MenuSceneWorld : MenuWorld {
  using MenuWorld::MenuWorld;

  // Valid only once the scene "Menu" has been opened, since that scene creates the handler.
  menuPageHandler& menu() { return *menuPageHandler::mee; }
  std::string text(const char* name) {
    const auto* l = any(name).getComponent<platform::Label>();
    // A missing label gives a readable text instead of a crash, so the failed comparison shows
    // what went wrong.
    return l ? l->text() : std::string("(no label)");
  }
  // A later launch: the help page was seen, so the menu opens at once.
  void openMenu() {
    // Has to be stored before the scene opens, because the menu decides at its start whether to
    // show the help page.
    PrefKeys::HelpFirstTime.set(true);
    open("Menu");
  }
  void typeName(const char* name) { menu().nameEntryObj->setText(name); }
  float scaleX(const char* name) { return any(name).transform().localScale().x; }
};

TEST(MenuSceneTest, AFirstLaunchShowsTheHelpOverAHiddenMenuAndTheMenuStartsFresh) {
  MenuSceneWorld w;
  // No preference is set beforehand; that is what makes this a first launch.
  w.open("Menu");
  EXPECT_TRUE(w.visible("startPage"));
  EXPECT_FALSE(w.menu().gameObject().activeSelf()) << "the help page replaces the menu";
  EXPECT_TRUE(PrefKeys::HelpFirstTime.get());
  EXPECT_EQ(StoreManager::GetCoins(), StoreManager::startingBalance);
  // Asks whether the keys exist, not just what they read as, since a default value would look the
  // same as a stored one.
  EXPECT_TRUE(PrefKeys::mkey.present() && PrefKeys::skey.present()) << "both switches stored on at creation";
  EXPECT_TRUE(SETTINGUTILS::music && SETTINGUTILS::sound);

  ASSERT_TRUE(w.tap("conquerBtn"));
  // Time for the help page to leave and the menu to come in before its contents are read.
  w.seconds(1.2);
  EXPECT_FALSE(w.visible("startPage"));
  ASSERT_TRUE(w.visible("menuPageHandler"));
  // "You" is only what the field shows; it is not a stored name, which is why the hint below still
  // runs.
  EXPECT_EQ(w.menu().nameEntryObj->text(), "You");
  EXPECT_EQ(w.text("coinsTxt"), "100");
  EXPECT_EQ(w.text("PlayerLevelTxt"), "Level 1");
  EXPECT_EQ(w.text("bestScore"), "0");
  EXPECT_EQ(w.text("finalScore"), "Your final size was: 0");
  for (const char* b :
       {"playAIBtn", "playOnlineBtn", "playChallengeBtn", "playBattleBtn", "changeFidget", "settings", "rate"})
    EXPECT_TRUE(w.visible(b)) << b;
  EXPECT_FALSE(w.visible("LBBtn"));
  EXPECT_FALSE(w.visible("leaderBoardObj"));

  // No name stored: the hint runs although the field shows "You".
  auto& hint = *w.menu().NameEntryBackAnimPatch;
  EXPECT_TRUE(platform::Tween::isTweening(w.menu().gameObject()));
  // A running tween alone would not prove much, so the fill is sampled twice to show that the
  // tween really moves this image.
  const float a = hint.fillAmount();
  w.seconds(0.3);
  EXPECT_NE(hint.fillAmount(), a);
}

TEST(MenuSceneTest, LaterLaunchesGoToTheMenuOrEveryFewMatchesToTheSkinPage) {
  // The two counters before the launch, the scene it must end in and the upgrade counter it must
  // leave behind.
  struct Case {
    int upgradeCounter, matches;
    const char* scene;
    int counterAfter;
  };
  // A visit to the skin page sets the upgrade counter back to 0, as in 5/0 and 2/2. When the menu
  // opens the counter is left alone: 2/3 keeps 2 and 6/6 keeps 6.
  const Case cases[] = {
      {5, 0, "UpgradePage", 0},
      {2, 2, "UpgradePage", 0},
      {2, 3, "Menu", 2},
      {6, 6, "Menu", 6},
  };
  for (const Case& c : cases) {
    MenuSceneWorld w;
    PrefKeys::playedCountForUpgrade.set(c.upgradeCounter);
    PrefKeys::playedCount.set(c.matches);
    w.openMenu();
    EXPECT_EQ(w.scene(), c.scene) << c.upgradeCounter << "/" << c.matches;
    EXPECT_EQ(PrefKeys::playedCountForUpgrade.get(), c.counterAfter);
    // levelNumber takes the number of matches played on either route, so it is checked before the
    // scenes are told apart.
    EXPECT_EQ(GameManagerWrendle::levelNumber, c.matches);
    if (std::string(c.scene) == "Menu") {
      EXPECT_FALSE(w.visible("startPage"));
      EXPECT_TRUE(w.visible("playAIBtn"));
    }
  }
}

TEST(MenuSceneTest, TheMenuShowsWhatTheLastMatchLeftAndAppliesTheSavedChoices) {
  MenuSceneWorld w;
  PrefKeys::STORECOINS.set(2618);
  PrefKeys::BestScore.set(900);
  PrefKeys::PlayerLevel.set(4);
  PrefKeys::myName.set("Zoë");
  PrefKeys::spinner.set(7);
  PrefKeys::joystickType.set(0);
  PrefKeys::IsRated.set(true);
  // These two are left in statics by a match, not in preferences, so they are set after the world
  // is built and before the menu opens.
  GameManagerWrendle::myPlayerMass = 1234;
  GameManagerWrendle::startWithBigSize = true;
  w.openMenu();
  EXPECT_EQ(w.text("coinsTxt"), "2618");
  EXPECT_EQ(w.text("PlayerLevelTxt"), "Level 4");
  EXPECT_EQ(w.text("finalScore"), "Your final size was: 1234");
  EXPECT_EQ(w.text("bestScore"), "900");
  // The size is shown once and then cleared: the label keeps 1234 while the static is already 0.
  EXPECT_EQ(GameManagerWrendle::myPlayerMass, 0);
  EXPECT_EQ(w.menu().nameEntryObj->text(), "Zoë");
  EXPECT_EQ(GameManagerWrendle::selectedSnakeIndex, 7);
  EXPECT_EQ(GameManagerWrendle::joyStickType, 0);
  // The menu drops a big start left over from before, so that it cannot carry into the next match.
  EXPECT_FALSE(GameManagerWrendle::startWithBigSize);
  EXPECT_FALSE(w.visible("rate")) << "answered: the rate button stays hidden";
  EXPECT_FALSE(platform::Tween::isTweening(w.menu().gameObject())) << "a stored name: no hint";
}

TEST(MenuSceneTest, ANameOfFewerThanThreeCharactersStartsNothing) {
  MenuSceneWorld w;
  w.openMenu();
  // None of these reaches three visible characters. "é" is one character in two bytes, the
  // zero-width spaces count for nothing, "  ab  " trims to two, and the last is a single letter
  // carrying two combining marks.
  for (const char* name : {"Jo", "", "é", "\u200B\u200B\u200B", "  ab  ", "a\u0301\u0301"}) {
    w.typeName(name);
    // The button still takes the press; it is the handler that turns the name down, so neither the
    // scene nor the stored name may change.
    ASSERT_TRUE(w.tap("playAIBtn"));
    w.seconds(0.1);
    EXPECT_EQ(w.scene(), "Menu") << name;
    EXPECT_FALSE(PrefKeys::myName.present()) << name;
  }
  // Three characters, one of them two bytes long, are enough.
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playBattleBtn"));
  EXPECT_EQ(PrefKeys::myName.get(), "Zoë");
  // The accepted name goes to two places, the preference and the static, and they must agree.
  EXPECT_EQ(menuPageHandler::playerName.ref(), "Zoë");
}

TEST(MenuSceneTest, TheNameIsStoredWithoutTheBlanksAroundIt) {
  MenuSceneWorld w;
  w.openMenu();
  // The trailing blanks are a zero-width space and then a plain one, so trimming has to remove
  // both kinds in any order and leave the three Han characters.
  w.typeName("  \u540D\u524D\u592A\u200B ");
  ASSERT_TRUE(w.tap("playBattleBtn"));
  EXPECT_EQ(PrefKeys::myName.get(), "\u540D\u524D\u592A");
  EXPECT_EQ(menuPageHandler::playerName.ref(), "\u540D\u524D\u592A");
}

TEST(MenuSceneTest, TheLongestNameOfWideLettersFitsInsideTheNameField) {
  // Widths are measured from rendered text, so the fonts must be loaded before the world is built.
  ASSERT_TRUE(platform::FontLibrary::init());
  MenuSceneWorld w;
  w.openMenu();
  platform::InputField& field = *w.menu().nameEntryObj;
  platform::Label& typed = *field.textComponent;
  // The width in which the typed text has to stay, in the same units as renderedSize.
  const float box = typed.rectTransform().rect().w;
  ASSERT_GT(field.characterLimit, 0);
  for (const char* letter : {"W", "\u540D", "\uFF37", "\U0001F40D"}) {  // W, 名, fullwidth Ｗ, 🐍
    std::string name;
    // Two letters more than the limit, so the field is offered at least as much text as it may
    // hold.
    for (int i = 0; i < field.characterLimit + 2; ++i) name += letter;
    w.typeName(name.c_str());
    // The text is rendered anew at each scale, since a width that fits at 1.0 need not fit at 0.75
    // or 1.5.
    for (float scale : {0.75f, 1.0f, 1.5f}) {
      ASSERT_TRUE(typed.ensureRendered(scale));
      EXPECT_LE(typed.renderedSize().x, box) << letter << " at " << scale;
      // The lower bound matters as much as the upper one: shrinking the text to almost nothing
      // would fit too, but would use less than 60 percent of the box.
      EXPECT_GT(typed.renderedSize().x, box * 0.6f) << letter << " at " << scale << ": shrunk no more than needed";
    }
  }
  w.typeName("Kaa");
  ASSERT_TRUE(typed.ensureRendered(1.0f));
  // Guards the opposite case, where shrinking made for a long name would stay on for a short one.
  EXPECT_EQ(typed.renderedFontSize(), typed.fontSize) << "a short name keeps the full size";
}

// In this table a video counter of 4 brings the offer and 3 or 0 does not. The challenge also
// needs the level: 3 gives no offer, 4 does. Battle goes straight to the match even at counter 4
// and level 5.
TEST(MenuSceneTest, EachModeButtonWritesItsMatchAndOffersTheBigStartByItsOwnRule) {
  struct Case {
    const char* button;
    int counter, level;
    bool offer;
    Mode mode;
  };
  const Case cases[] = {
      {"playAIBtn", 3, 1, false, Mode::Endless},          {"playAIBtn", 4, 1, true, Mode::Endless},
      {"playOnlineBtn", 4, 1, true, Mode::Online},        {"playOnlineBtn", 0, 1, false, Mode::Online},
      {"playChallengeBtn", 4, 3, false, Mode::Challenge}, {"playChallengeBtn", 4, 4, true, Mode::Challenge},
      {"playBattleBtn", 4, 5, false, Mode::Battle},
  };
  for (const Case& c : cases) {
    MenuSceneWorld w;
    PrefKeys::playedCountForVideo.set(c.counter);
    PrefKeys::PlayerLevel.set(c.level);
    // Stored for every case, so that the modes other than Challenge must actively write 0 and not
    // pass the saved type on.
    PrefKeys::challengeType.set(2);
    w.openMenu();
    w.typeName("Player One");
    ASSERT_TRUE(w.tap(c.button));
    const std::string what = std::string(c.button) + " at " + std::to_string(c.counter);
    // Every mode runs offline, the online one included; what marks that one is isForceOfflineMode,
    // checked next.
    EXPECT_TRUE(GameManagerWrendle::isOfflineMode) << what;
    EXPECT_EQ(GameManagerWrendle::isForceOfflineMode, c.mode == Mode::Online) << what;
    EXPECT_EQ(GameManagerWrendle::isBattleMode, c.mode == Mode::Battle) << what;
    EXPECT_EQ(GameManagerWrendle::challengeModeType, c.mode == Mode::Challenge ? 2 : 0) << what;
    // The mode settings above are checked right after the press, before this wait lets the scene
    // change.
    w.seconds(0.1);
    if (c.offer) {
      EXPECT_EQ(w.scene(), "Menu") << what;
      EXPECT_TRUE(w.visible("watchVideoPop2")) << what;
      // Showing the offer uses up the counter, so the next press does not offer again; a match
      // started without an offer leaves it as it was.
      EXPECT_EQ(PrefKeys::playedCountForVideo.get(), 0) << what;
    } else {
      EXPECT_EQ(w.scene(), "GameScene") << what;
      EXPECT_EQ(PrefKeys::playedCountForVideo.get(), c.counter) << what;
    }
  }
}

TEST(MenuSceneTest, AtLevelThreeTheChallengeSkipsTheOfferThatTheEndlessButtonThenOpens) {
  MenuSceneWorld w;
  PrefKeys::playedCountForVideo.set(4);
  PrefKeys::PlayerLevel.set(3);
  w.openMenu();
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playChallengeBtn"));
  w.seconds(0.1);
  ASSERT_EQ(w.scene(), "GameScene");
  // The skipped offer does not use up the counter, and the 4 kept here is what makes the endless
  // button offer below.
  EXPECT_EQ(PrefKeys::playedCountForVideo.get(), 4);

  // No name is typed this time: the one accepted before the challenge is stored and fills the
  // field.
  w.open("Menu");
  ASSERT_TRUE(w.tap("playAIBtn"));
  w.seconds(0.8);
  EXPECT_EQ(w.scene(), "Menu");
  EXPECT_TRUE(w.visible("watchVideoPop2"));
  EXPECT_TRUE(w.any("watchVideoPop2").activeSelf()) << "the endless button shows its popup object first";
  EXPECT_EQ(PrefKeys::playedCountForVideo.get(), 0);
  // The challenge left its own type behind; the endless button has to overwrite it before the
  // offer appears, because both answers of the offer start the match from these settings.
  EXPECT_EQ(GameManagerWrendle::challengeModeType, 0) << "the endless match's settings hold for the offer";
}

TEST(MenuSceneTest, TheOfferStartsBigAfterAWatchedVideo) {
  // The argument gives this world a video to play; the test that builds the world without it finds
  // that yes changes nothing.
  MenuSceneWorld w(true);
  PrefKeys::playedCountForVideo.set(4);
  w.openMenu();
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playAIBtn"));
  w.seconds(1.2);  // the popup's entrance; the video has loaded
  ASSERT_TRUE(w.tap("yesBtn"));
  EXPECT_TRUE(watchVideoPop2::mee->forbigsnake);
  // The two waits bracket the video's end: 4.0 s after yes it is still running, and by 5.5 s it is
  // over and the match has been loaded.
  w.seconds(4.0);
  EXPECT_EQ(w.scene(), "Menu") << "the video still plays";
  w.seconds(1.5);
  ASSERT_EQ(w.lastLoad(), "GameScene");
  // Read from the record of the load and not from the static flag, so it shows what the match was
  // started with.
  EXPECT_TRUE(w.loads.back().bigStart);
}

TEST(MenuSceneTest, TheBackKeyDuringTheOffersVideoClosesTheVideoAlone) {
  MenuSceneWorld w(true);
  PrefKeys::playedCountForVideo.set(4);
  w.openMenu();
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playAIBtn"));
  w.seconds(1.2);  // the popup's entrance; the video has loaded
  ASSERT_TRUE(w.tap("yesBtn"));
  ASSERT_TRUE(w.visible("HouseAd"));
  // Lets the video stand for a second first, past the half second in which the back key is ignored
  // after a popup opens.
  w.seconds(1.0);
  auto& ui = w.engine.module<platform::UiModule>();
  ui.back();  // as the card's close button: the video ends unwatched
  w.seconds(0.1);
  EXPECT_FALSE(w.visible("HouseAd"));
  EXPECT_TRUE(w.visible("watchVideoPop2")) << "the offer under the video stays";
  // An unwatched video earns nothing, so no match may start from it, big or normal.
  EXPECT_NE(w.lastLoad(), "GameScene");
  // The first press ended the video without reaching the popup beneath it; only this second one
  // closes the offer.
  ui.back();  // now the offer's own turn
  w.seconds(0.3);
  EXPECT_FALSE(w.visible("watchVideoPop2"));
  EXPECT_TRUE(w.visible("playAIBtn"));
}

TEST(MenuSceneTest, WithoutAVideoYesLeavesTheOfferUpAndNoStartsNormally) {
  MenuSceneWorld w;
  PrefKeys::playedCountForVideo.set(4);
  w.openMenu();
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playOnlineBtn"));
  w.seconds(1.2);
  ASSERT_TRUE(w.tap("yesBtn"));
  w.seconds(1.0);
  // With no video to show, yes neither starts the match nor takes the popup away, so the player
  // can still choose no.
  EXPECT_TRUE(w.visible("watchVideoPop2"));
  EXPECT_EQ(w.scene(), "Menu");
  ASSERT_TRUE(w.tap("noBtn"));
  w.seconds(0.1);
  EXPECT_EQ(w.lastLoad(), "GameScene");
  // The answer no starts the same match with the normal size.
  EXPECT_FALSE(w.loads.back().bigStart);
  EXPECT_TRUE(GameManagerWrendle::isForceOfflineMode) << "the online match the button chose";
}

TEST(MenuSceneTest, ClosingTheOfferGoesBackToTheMenuWhoseNextPressStartsTheMatch) {
  MenuSceneWorld w;
  PrefKeys::playedCountForVideo.set(4);
  w.openMenu();
  w.typeName("Zoë");
  ASSERT_TRUE(w.tap("playAIBtn"));
  // Covers both the popup's entrance and the half-second guard, so the back press below is
  // accepted.
  w.seconds(1.2);
  EXPECT_EQ(BackButton::CurrentPopup.get(), &w.any("watchVideoPop2"));
  // The back key closes it too, once the guard after its push is over.
  w.engine.module<platform::UiModule>().back();
  w.seconds(0.3);
  EXPECT_FALSE(w.visible("watchVideoPop2"));
  EXPECT_TRUE(w.visible("playAIBtn"));
  EXPECT_EQ(BackButton::CurrentPopup.get(), nullptr);
  w.seconds(1.0);
  // This press starts the match at once because the offer has already set the video counter back
  // to 0.
  ASSERT_TRUE(w.tap("playAIBtn"));
  w.seconds(0.1);
  EXPECT_EQ(w.scene(), "GameScene");
}

TEST(MenuSceneTest, SettingsShowTheSavedSwitchAndLayoutAndSaveEveryChange) {
  MenuSceneWorld w;
  w.openMenu();
  ASSERT_TRUE(w.tap("settings"));
  // Waits until the page has settled, since the switch faces are read from their scale.
  w.seconds(1.0);
  ASSERT_TRUE(w.visible("settingsPage"));
  EXPECT_FALSE(w.menu().gameObject().activeSelf()) << "the settings page hides the menu";
  // The two faces of the switch are told apart by scale: 1 is the one showing, 0 the hidden one.
  EXPECT_EQ(w.scaleX("soundOn"), 1.0f);
  EXPECT_EQ(w.scaleX("soundOff"), 0.0f);
  EXPECT_TRUE(w.visible("floatingHandTickMark"));
  EXPECT_FALSE(w.visible("leftHandTickMark"));
  EXPECT_FALSE(w.visible("rightHandTickMark"));
  EXPECT_TRUE(PrefKeys::joystickType.present());
  // No layout was stored before, yet by now the default 2, the floating stick, is written to the
  // preferences and not just assumed.
  EXPECT_EQ(PrefKeys::joystickType.get(), 2);

  // Two presses of the switch return both keys to 1.
  ASSERT_TRUE(w.tap("SoundOnOff"));
  // The faces change over time, so their scales are read only after this wait, the growing one
  // with a small tolerance.
  w.seconds(0.4);
  EXPECT_EQ(PrefKeys::skey.get(), false);
  EXPECT_EQ(PrefKeys::mkey.get(), false);
  EXPECT_EQ(w.scaleX("soundOn"), 0.0f);
  EXPECT_NEAR(w.scaleX("soundOff"), 1.0f, 1e-5f);
  ASSERT_TRUE(w.tap("SoundOnOff"));
  w.seconds(0.4);
  EXPECT_TRUE(PrefKeys::skey.get() && PrefKeys::mkey.get());

  // The stored numbers are 0 for left, 1 for right and 2 for floating. A press ticks the new
  // layout, clears the old tick, and saves and applies the number at once, with no need to close
  // the page.
  ASSERT_TRUE(w.tap("leftHandToggleClick"));
  EXPECT_TRUE(w.visible("leftHandTickMark"));
  EXPECT_FALSE(w.visible("floatingHandTickMark"));
  EXPECT_EQ(PrefKeys::joystickType.get(), 0);
  EXPECT_EQ(GameManagerWrendle::joyStickType, 0);
  ASSERT_TRUE(w.tap("rightHandToggleClick"));
  EXPECT_EQ(PrefKeys::joystickType.get(), 1);

  ASSERT_TRUE(w.tap("CloseBtn"));
  w.seconds(0.2);
  EXPECT_FALSE(w.visible("settingsPage"));
  EXPECT_TRUE(w.visible("playAIBtn"));
  EXPECT_EQ(BackButton::CurrentPopup.get(), nullptr);
}

// Each switch is inverted on its own and not set to a common value: sound goes from on to off
// while music goes from off to on, so they still disagree after the press.
TEST(MenuSceneTest, TheSoundSwitchFlipsEachOfTwoDisagreeingSwitches) {
  MenuSceneWorld w;
  PrefKeys::mkey.set(false);
  PrefKeys::skey.set(true);
  w.openMenu();
  EXPECT_FALSE(SETTINGUTILS::music) << "a saved off holds from the menu's start-up";
  ASSERT_NE(BGSoundManager::Instance(), nullptr);
  EXPECT_TRUE(BGSoundManager::Instance()->IsMute());
  EXPECT_FALSE(SoundManager::Instance()->IsMute());
  ASSERT_TRUE(w.tap("settings"));
  w.seconds(1.0);
  EXPECT_EQ(w.scaleX("soundOn"), 1.0f) << "the sound switch decides the face";
  ASSERT_TRUE(w.tap("SoundOnOff"));
  EXPECT_FALSE(PrefKeys::skey.get());
  EXPECT_TRUE(PrefKeys::mkey.get());
}

TEST(MenuSceneTest, AnUnknownStoredLayoutLeavesTheTicksAndIsWrittenBack) {
  MenuSceneWorld w;
  // 5 is none of the three known layouts. No tick is chosen for it, so all three stay as built,
  // and the number is carried through unchanged instead of being replaced by the default.
  PrefKeys::joystickType.set(5);
  w.openMenu();
  EXPECT_EQ(GameManagerWrendle::joyStickType, 5);
  ASSERT_TRUE(w.tap("settings"));
  w.seconds(1.0);
  for (const char* tick : {"leftHandTickMark", "rightHandTickMark", "floatingHandTickMark"})
    EXPECT_TRUE(w.any(tick).activeSelf()) << tick << " as the scene made it";
  EXPECT_EQ(PrefKeys::joystickType.get(), 5);
  EXPECT_EQ(GameManagerWrendle::joyStickType, 5);
}

TEST(MenuSceneTest, TheRateButtonOpensTheRatingPopupAndTheSkinButtonTheSkinPage) {
  MenuSceneWorld w;
  w.openMenu();
  ASSERT_TRUE(w.tap("rate"));
  w.seconds(0.6);
  ASSERT_TRUE(w.visible("RatePopHandler"));
  // Closed first, so that the popup no longer lies over the menu when the skin button is pressed.
  RatePopHandler::instance->Close();
  w.seconds(0.1);
  ASSERT_TRUE(w.tap("changeFidget"));
  w.seconds(0.1);
  EXPECT_EQ(w.scene(), "UpgradePage");
}

}  // namespace
