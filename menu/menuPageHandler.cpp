/*
 * Runs the main menu from creation to the start of a match. awake loads the saved sound state, and
 * start fills the labels from the last match and calls open, which is also the way back from the
 * settings popup and the help page. The four mode handlers go through startMatch, which checks and
 * saves the name, stores the match settings, then either begins the match or hands over to the
 * big-snake offer. State crosses between pages and scenes through the GameManagerWrendle statics
 * and the PrefKeys values.
 */
#include "menu/menuPageHandler.h"

#include "menu/RatePopHandler.h"
#include "menu/settingsPage.h"
#include "menu/watchVideoPop2.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/render/Renderer.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "progress/SETTINGUTILS.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"
#include "services/BGSoundManager.h"
#include "showcase/snakeDummy.h"
#include "showcase/snakeHeadDummy.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using platform::show;

namespace {

constexpr const char* kSkinPageScene = "UpgradePage";

// An unset reference gives zero, so awake can record positions without checking each object.
Vector3 localPositionOf(const Ref<GameObject>& o) { return o ? o->transform().localPosition() : Vector3::zero(); }

platform::MeshRenderer* meshOf(const GameObject* o) {
  return o ? o->getComponentInChildren<platform::MeshRenderer>(true) : nullptr;
}

}  // namespace

// ---- creation and first activation --------------------------------------------------------

void menuPageHandler::awake() {
  // Done in awake because start's call to open already reads the balance through displayCoins.
  StoreManager::storeStartingBalance();
  mee = this;
  SETTINGUTILS::GetSaved_SoundStatus();
  SETTINGUTILS::GetSaved_MusicStatus();
  titlePos = localPositionOf(title);
  LBBtnPos = localPositionOf(LBBtn);
  changeFidgetPos = localPositionOf(changeFidget);
  settingsPos = localPositionOf(settings);
  ratePos = localPositionOf(rate);
  show(leaderBoardObj, false);
  show(loadingImg, false);
}

void menuPageHandler::start() {
  AudioClipManager::playSound(MenuSounds::BG);
  if (BGSoundManager* music = BGSoundManager::Instance()) music->SetVolume(100.0f);
  if (platform::InputField* field = nameEntryObj.get())
    field->setTextWithoutNotify(PrefKeys::myName.get(PrefKeys::myNameFieldDefault));
  GameManagerWrendle::levelNumber = PrefKeys::playedCount.get();

  // The last size is shown here and is also the fallback when no best score is stored, so it may
  // be cleared only after both labels are set. A first match that ends at 250 shows 250 in both;
  // clearing it earlier would show 0.
  platform::setNumber(finalScore.get(), GameManagerWrendle::myPlayerMass, "Your final size was: ");
  platform::setNumber(bestScore.get(), PrefKeys::BestScore.get(GameManagerWrendle::myPlayerMass));
  GameManagerWrendle::myPlayerMass = 0;

  GameManagerWrendle::selectedSnakeIndex = PrefKeys::spinner.get();
  GameManagerWrendle::joyStickType = PrefKeys::joystickType.get();
  GameManagerWrendle::startWithBigSize = false;

  if (GameObject* content = leaderBoardContent.get())
    for (platform::Transform* child : content->transform().children()) child->gameObject().setActive(false);
  show(myLeaderBoardObj, false);
  show(leaderBoardLoading, true);

  // The call to open below shows six of these again. Its list leaves out playOnlineBtn,
  // playChallengeBtn, playBattleBtn and LBBtn, and titleParticleEffect comes back through its
  // delayed call.
  for (const Ref<GameObject>* o : {&playAIBtn, &playOnlineBtn, &playChallengeBtn, &playBattleBtn, &LBBtn, &changeFidget,
                                   &settings, &rate, &NameEntryBtn, &ScoreObj, &titleParticleEffect})
    show(*o, false);

  open();
  setSnakeTextures();
}

// ---- showing ------------------------------------------------------------------------------

void menuPageHandler::open() {
  displayCoins();
  gameObject().setActive(true);
  platform::setNumber(PlayerLevelTxt.get(), PrefKeys::PlayerLevel.get(), "Level ");
  for (const Ref<GameObject>* o : {&playAIBtn, &changeFidget, &settings, &rate, &NameEntryBtn, &ScoreObj})
    show(*o, true);

  const bool rated = PrefKeys::IsRated.get();
  platform::Page::openObject(&gameObject());  // the entrance
  if (!rated) platform::Page::play({&rateEntrance, 1}, gameObject());

  // A call still pending from an earlier opening would start a second pulse.
  cancelInvoke("animateAvatarBtn");
  cancelInvoke("showTitleParticle");
  // With the default dummyDelay of 0.1 the title particle appears about 0.7 seconds after opening
  // and the button pulse starts at about 0.9.
  invoke("animateAvatarBtn", dummyDelay + 0.8f, [this] { animateAvatarBtn(); });
  invoke("showTitleParticle", dummyDelay + 0.6f, [this] { showTitleParticle(); });
  // The loop above switched the rate button on with the others; a rated game takes it off again.
  if (rated) show(rate, false);

  // Read without the field's default, so default text shown in the field does not count as a
  // stored name. The cancel keeps a second opening from stacking another hint on the same object.
  if (PrefKeys::myName.get().empty()) {
    platform::Tween::cancelAll(gameObject());
    platform::Tween::value(gameObject(), 0.0f, 1.0f, 1.0f).setLoopPingPong().setOnUpdate([this](float v) {
      loopAmount(v);
    });
  }
}

void menuPageHandler::close() { gameObject().setActive(false); }

void menuPageHandler::displayCoins() { platform::setNumber(coinsTxt.get(), StoreManager::GetCoins()); }

void menuPageHandler::loopAmount(float currentVal) {
  if (platform::Image* patch = NameEntryBackAnimPatch.get()) patch->setFillAmount(currentVal);
}

void menuPageHandler::setPlayerName(const std::string& /*nameOfPlayer*/) { platform::Tween::cancelAll(gameObject()); }

void menuPageHandler::animateAvatarBtn() {
  GameObject* button = changeFidget.get();
  if (!button) return;
  // The pulse runs between 0.9 and the button's present scale; passing its own z back leaves that
  // axis still.
  const Vector3 s = button->transform().localScale();
  platform::Tween::scaleFrom(*button, {0.9f, 0.9f, s.z}, 0.5f).setLoopPingPong();
}

void menuPageHandler::showTitleParticle() { show(titleParticleEffect, true); }

void menuPageHandler::setSnakeTextures() {
  if (snakeMaterial1.empty()) return;
  for (const Ref<GameObject>& o : snakes) {
    const snakeDummy* snake = o ? o->getComponent<snakeDummy>() : nullptr;
    if (!snake) continue;
    // One draw per snake, used for its head and its pieces, so a snake never mixes two skins.
    const auto r = static_cast<std::size_t>(platform::Random::range(0, static_cast<int>(snakeMaterial1.size())));
    if (const snakeHeadDummy* head = snake->SnakeHead.get())
      if (platform::MeshRenderer* mesh = meshOf(head->snakeHeadObj.get())) mesh->material = snakeMaterial1[r];
    // Piece 0 is left as it is; pieces 1, 3, 5 take snakeMaterial2 and pieces 2, 4, 6 take
    // snakeMaterial1.
    for (std::size_t k = 1; k < snake->snakePieces.size(); ++k) {
      const platform::Transform* piece = snake->snakePieces[k].get();
      const auto& materials = k % 2 == 1 ? snakeMaterial2 : snakeMaterial1;
      // The draw was made against the size of snakeMaterial1, so it may lie past the end of
      // snakeMaterial2. With 12 and 10 entries, a draw of 11 leaves the odd pieces unpainted
      // instead of reading out of range.
      if (platform::MeshRenderer* mesh = piece ? meshOf(&piece->gameObject()) : nullptr; mesh && r < materials.size())
        mesh->material = materials[r];
    }
  }
}

// ---- mode buttons -------------------------------------------------------------------------

void menuPageHandler::startMatch(MatchKind kind, Offer offer) {
  AudioClipManager::playButtonSound();
  const platform::InputField* field = nameEntryObj.get();
  // A missing field counts as empty text. A refused name ends the press here, before anything is
  // saved or any match setting is touched.
  std::optional<std::string> accepted = PlayerNameRule::accept(field ? field->text() : std::string_view());
  if (!accepted) return;
  playerName = std::move(*accepted);
  const std::string& name = playerName.ref();
  setPlayerName(name);
  PrefKeys::myName.set(name);
  MatchSettings chosen = MatchSettings::fromSaved(kind);
  chosen.playerName = name;
  // The big-snake offer may still add its start to this match.
  matchRun().settings = chosen;

  // The count must equal the threshold exactly; a count above it does not bring the offer.
  const bool due = PrefKeys::playedCountForVideo.get() == PrefKeys::bigSnakeOfferAt;
  bool offers = false;
  switch (offer) {
    case Offer::Never: break;
    case Offer::AtFour:
    case Offer::AtFourWithPopup: offers = due; break;
    case Offer::AtFourFromLevelFour: offers = due && PrefKeys::PlayerLevel.get() >= 4; break;
  }
  watchVideoPop2* pop = watchVideoPop2::mee.get();
  // Without the offer popup the match starts directly and the count is not reset.
  if (offers && pop) {
    if (offer == Offer::AtFourWithPopup) show(watchvideopoup, true);
    // Counting starts over as soon as the offer is shown, whatever the player then answers. The
    // return below leaves the match unstarted, with its settings waiting in matchRun.
    PrefKeys::playedCountForVideo.set(0);
    pop->open();
    return;
  }
  ::startMatch(gameObject().engine(), std::move(chosen));
  show(loadingImg, true);
}

// The mode handlers differ only in the match kind and in the rule for the offer; battle mode never
// makes one.
void menuPageHandler::playOnline() { startMatch(MatchKind::Online, Offer::AtFour); }
void menuPageHandler::playAgainstAI() { startMatch(MatchKind::Endless, Offer::AtFourWithPopup); }
void menuPageHandler::playChallengeMode() { startMatch(MatchKind::Challenge, Offer::AtFourFromLevelFour); }
void menuPageHandler::playBattleMode() { startMatch(MatchKind::Battle, Offer::Never); }

// ---- other handlers -----------------------------------------------------------------------

void menuPageHandler::changeFidgetClick() {
  AudioClipManager::playButtonSound();
  gameObject().engine().scenes().load(kSkinPageScene);
}

void menuPageHandler::settingsClick() {
  AudioClipManager::playButtonSound();
  // The menu hides behind the settings popup, whose close calls open here again and so redraws the
  // coins and level.
  if (settingsPage* page = settingsPage::mee.get()) page->open();
  close();
}

// The rate button also opens the star rating popup, which lives in the advert manager's objects.
void menuPageHandler::rateClick() {
  AudioClipManager::playButtonSound();
  RatePopHandler* rating = RatePopHandler::instance.get();
  if (!rating) return;
  // The popup sits inside this container, so the container has to be active for the popup to be
  // seen.
  if (const AdManager* ads = AdManager::Instance()) show(ads->Ratepopup, true);
  rating->Open();
}

void menuPageHandler::shareClick() { AudioClipManager::playButtonSound(); }

void menuPageHandler::leaderBoardClick() {
  AudioClipManager::playButtonSound();
  show(leaderBoardObj, true);
  isOpenLB = true;
}

void menuPageHandler::hideLeaderBoard() {
  isOpenLB = false;
  show(leaderBoardObj, false);
}
