/*
 * Runs the skin page, where scrollCount is the skin on show. start calls open, which begins at the
 * highest unlocked skin; nextClick and prevClick then move scrollCount between 0 and kLastSkin.
 * Each change goes through changeSnakeTexture, which repaints the preview snake and tells
 * spinnerUnlockCheck which skin its buttons act on. close leads back to the menu scene.
 */
#include "menu/upgradePage.h"

#include "match/GameManagerWrendle.h"
#include "menu/spinnerUnlockCheck.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/time/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "services/AdManager.h"
#include "services/AudioClipManager.h"
#include "showcase/SnakeAnimation.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using platform::show;

namespace {

constexpr const char* kMenuScene = "Menu";
constexpr int kChangeSoundSlot = 3;

Vector3 localPositionOf(const Ref<GameObject>& o) { return o ? o->transform().localPosition() : Vector3::zero(); }

// An unset object or one without a mesh is skipped, so a partly filled snake still gets the rest
// of its skin.
void setMaterial(const Ref<GameObject>& o, const std::shared_ptr<platform::Material>& material) {
  if (GameObject* g = o.get())
    if (auto* mesh = g->getComponentInChildren<platform::MeshRenderer>(true)) mesh->material = material;
}

}  // namespace

void upgradePage::awake() {
  mee = this;
  backBtnPos = localPositionOf(backBtn);
  watchVideoBtnPos = localPositionOf(watchVideoBtn);
  totalCoinsPos = localPositionOf(totalCoins);
  // One before the first piece, so the first generatePath call moves piece 0.
  pathGenerateIndex = -1;
  newPosZ = -81.6f;
}

void upgradePage::start() {
  GameManagerWrendle::cameFromPlayArea = true;
  open();
  if (GameObject* snake = snakeObj.get()) anim = snake->getComponent<SnakeAnimation>();
}

void upgradePage::open() {
  // The setting is text, and only the exact value "1" brings an advert on opening; an empty
  // setting brings none.
  if (AdManager* ads = AdManager::Instance(); ads && ads->Adsinpagesnum == "1") ads->ShowInterstitial();
  platform::Page::openObject(&gameObject());  // shown from the start: the entrance runs
  show(snakeObj, true);
  displayCoins();
  scrollCount = GetLastUnlockedSnake();
  changeSnakeTexture(scrollCount);

  // Both arrows start out disabled and are then enabled by position: skin 0 gets only next,
  // kLastSkin only prev, and a skin between them gets both.
  setBrowsable(prevBtn, false);
  setBrowsable(nextBtn, false);
  if (scrollCount != 0) setBrowsable(prevBtn, true);
  if (scrollCount != kLastSkin) setBrowsable(nextBtn, true);
  if (spinnerUnlockCheck* buttons = spinnerUnlockCheck::instance.get()) buttons->setItemBtns(scrollCount);
}

void upgradePage::close() {
  // When the page refuses to close, the snake stays visible and no scene is loaded.
  if (!platform::Page::closeObject(&gameObject(), true)) return;  // another popup lies above it
  AudioClipManager::playButtonSound();
  show(snakeObj, false);
  gameObject().engine().scenes().load(kMenuScene);
}

int upgradePage::GetLastUnlockedSnake() const {
  // Searching from the top finds the highest flag even with gaps: with skins 2 and 5 unlocked it
  // returns 5. Skin 0 is the answer when no flag is set.
  for (int i = totalSnakes - 1; i >= 0; --i) {
    const std::string key = PrefKeys::skinKey(i);
    if (PrefFlag{key}.get()) return i;
  }
  return 0;
}

// An arrow that cannot be used stays on screen, faded to kDimmedAlpha and deaf to presses.
void upgradePage::setBrowsable(const Ref<GameObject>& button, bool on) {
  GameObject* b = button.get();
  if (!b) return;
  if (auto* press = b->getComponent<platform::Button>()) press->setInteractable(on);
  if (auto* image = b->getComponent<platform::Image>())
    image->setColor(platform::Color::white().withAlpha(on ? 1.0f : kDimmedAlpha));
}

void upgradePage::changeSnakeTexture(int index) {
  const int n = static_cast<int>(snakeMaterial1.size());
  // Wraps an index past the material list: with 12 materials, 14 becomes 2, and the buttons are
  // set for 2 as well. The test on n avoids a division by zero when the list is empty.
  if (n > 0 && index >= n) index %= n;
  // Comes before the material check, so the buttons follow the index even when there is no
  // material pair to paint.
  if (spinnerUnlockCheck* buttons = spinnerUnlockCheck::instance.get()) buttons->setItemBtns(index);
  if (index < 0 || index >= n || index >= static_cast<int>(snakeMaterial2.size())) return;
  const auto k = static_cast<std::size_t>(index);
  setMaterial(snakeHead, snakeMaterial1[k]);
  // Even pieces match the head and odd ones take the second material, which gives the body its
  // alternating pattern.
  for (std::size_t i = 0; i < snakePieces.size(); ++i)
    setMaterial(snakePieces[i], i % 2 == 1 ? snakeMaterial2[k] : snakeMaterial1[k]);
}

void upgradePage::playChange() {
  if (GameObject* effect = snakeChangeEffect.get()) {
    // Activating an effect that is already active would change nothing; switching it off first
    // makes it start again.
    effect->setActive(false);
    effect->setActive(true);
  }
  if (SnakeAnimation* clip = anim.get()) clip->Play();
  AudioClipManager::playSound(kChangeSoundSlot);
}

void upgradePage::nextClick() {
  AudioClipManager::playButtonSound();
  // Stops at the last skin instead of wrapping round; prevClick stops at 0 in the same way.
  if (scrollCount <= kLastSkin - 1) ++scrollCount;
  if (scrollCount == kLastSkin) setBrowsable(nextBtn, false);
  // Stepping off skin 0 makes the way back available again.
  if (scrollCount != 0) setBrowsable(prevBtn, true);
  changeSnakeTexture(scrollCount);
  playChange();
}

void upgradePage::prevClick() {
  AudioClipManager::playButtonSound();
  if (scrollCount > 0) --scrollCount;
  if (scrollCount == 0) setBrowsable(prevBtn, false);
  if (scrollCount != kLastSkin) setBrowsable(nextBtn, true);
  changeSnakeTexture(scrollCount);
  playChange();
}

void upgradePage::watchVideoBtnClick() {
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
  AudioClipManager::playButtonSound();
  // Paid on the press, whether or not a video played.
  StoreManager::payVideoCoins();
  displayCoins();
}

void upgradePage::displayCoins() { platform::setNumber(coinsTxt.get(), StoreManager::GetCoins()); }

void upgradePage::generatePath() {
  // Cycles through 0, 1, 2 and back to 0, so the same pieces are reused.
  pathGenerateIndex = pathGenerateIndex >= 2 ? 0 : pathGenerateIndex + 1;
  // The position advances even when the slot has no piece, so the next piece still lands at its
  // proper distance.
  newPosZ -= kPathStep;
  if (pathGenerateIndex >= static_cast<int>(pathObj.size())) return;
  if (GameObject* piece = pathObj[static_cast<std::size_t>(pathGenerateIndex)].get()) {
    const Vector3 p = piece->transform().localPosition();
    piece->transform().setLocalPosition({p.x, p.y, newPosZ});
  }
}

void upgradePage::moveSnakeUp() {
  GameObject* snake = snakeObj.get();
  if (!snake) return;
  // Ends any move still running on the snake, so that two tweens do not pull at its height
  // together.
  platform::Tween::cancelAll(*snake);
  platform::Tween::moveLocalY(*snake, 0.0f, timeValue).setEase(platform::Ease::EaseOutBounce);
}
