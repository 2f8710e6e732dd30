/*
 * Runs the launch screen's promotion as one chain of routines: fetch the document, parse it, then
 * for each entry copy settings, load the large picture if it has a panel, and load three small
 * ones. Requests are awaited one by one, so entries are applied strictly in order. Leaving goes
 * through leave(), either at once when there is no usable document or from closemenuad. That is
 * reached by a timer, set for an entry without a panel or one whose large picture failed.
 */
#include "services/XMLMenu.h"

#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Capture.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "services/AdManager.h"
#include "services/PromoApp.h"
#include "services/PromoDocument.h"

using platform::GameObject;
using platform::HttpResponse;

namespace {

constexpr float kPixelsPerUnit = 100.0f;
constexpr float kButtonGrowTime = 0.35f;

// Null both when the button is gone and when it carries no PromoApp, so callers need a single
// check.
PromoApp* promoOf(const platform::Ref<GameObject>& button) {
  GameObject* b = button.get();
  return b ? b->getComponent<PromoApp>() : nullptr;
}

void setUpPromo(const platform::Ref<GameObject>& button, std::shared_ptr<platform::Sprite> sprite,
                std::string_view link) {
  // A null sprite is still passed on, so the button receives its link even when its picture
  // failed.
  if (PromoApp* promo = promoOf(button)) promo->Setup(std::move(sprite), std::string(link));
}

// The box mini-advert button 0..2 draws its picture in; free when there is no such button.
platform::PictureFit miniFit(int i) {
  AdManager* ads = AdManager::Instance();
  if (!ads) return {};
  const PromoApp* promo = promoOf(i == 0 ? ads->MiniadButton1 : i == 1 ? ads->MiniadButton2 : ads->MiniadButton3);
  return promo ? promo->pictureFit() : platform::PictureFit{};
}

}  // namespace

void XMLMenu::start() { startCoroutine(launch()); }

platform::Routine XMLMenu::launch() {
  if (_link.empty()) {
    platform::logInfo("promotion: offline, going on at once");
    finished_ = true;
    leave();
    co_return;
  }
  HttpResponse r = co_await platform::httpGet(_link, documentOptions);
  if (!r.ok()) {
    platform::logInfo("promotion: no document (%s); going on", r.error.c_str());
    finished_ = true;
    leave();
    co_return;
  }
  // Awaited, so finished_ turns true only after the last entry's pictures are dealt with. Close
  // timers run separately and may still be pending then.
  co_await ProcessXML(std::move(r.body));
  finished_ = true;
}

platform::Routine XMLMenu::ProcessXML(std::string text) {
  // Kept in the routine's frame for the whole loop: the links and picture names handed out by an
  // entry are views into its strings and must stay valid across the downloads.
  const PromoDocument document = parsePromoDocument(text, documentLimits);
  if (!document.ok()) {
    platform::logInfo("promotion: document refused (%s); going on", document.error.c_str());
    leave();
    co_return;
  }
  // The total is rebuilt from both parts: 8 entries taken and 2 dropped log as "2 of 10".
  if (document.dropped > 0)
    platform::logInfo("promotion: %d of %zu entries left out (at most %d, %d of them with a panel)", document.dropped,
                      document.entries.size() + static_cast<std::size_t>(document.dropped), documentLimits.maxEntries,
                      documentLimits.maxPanelEntries);
  pictures_.setBudget(pictureBudgetBytes);
  for (const PromoEntry& entry : document.entries) {
    // Looked up again after each group of downloads instead of being held, because the manager
    // could disappear while the routine is suspended.
    if (AdManager* ads = AdManager::Instance()) {
      ads->Adsinpagesnum = entry.skinPageAdvert();
      ads->miniadnum = entry.miniAdvert();
      ads->Ratelvlnum = entry.rateLevel();
      ads->Ratetext = entry.rateText();
    }

    if (entry.showsPanel()) {
      const std::string promoPicture(entry.promoPicture());
      const std::string url = promoPictureUrl(_link, promoPicture);
      HttpResponse r = co_await platform::httpGet(url, pictureOptions);
      // Hidden once the first large picture's request has ended, whether it succeeded or not.
      hideLoading();
      platform::Page::openObject(_menuadd.get());
      // The button first: its picture is decoded to the size the button draws it at.
      PromoApp* promo = nullptr;
      if (_promoButton) {
        GameObject& button = gameObject().engine().instantiate(_promoButton, _parent.get());
        promo = button.getComponentInChildren<PromoApp>(true);
      }
      std::shared_ptr<platform::Sprite> sprite = makeSprite(r, promoPicture, url,
                                                            promo ? promo->pictureFit() : platform::PictureFit{});
      if (!sprite) invoke("closemenuad", kCloseDelay, [this] { closemenuad(); });
      // Started without being awaited, so the five seconds pass while the small pictures are still
      // loading.
      startCoroutine(CallClosebutton());
      if (promo) promo->Setup(std::move(sprite), std::string(entry.promoLink()));
    } else {
      // The countdown starts before the small pictures are requested, so slow downloads do not
      // extend it.
      invoke("closemenuad", kCloseDelay, [this] { closemenuad(); });
    }

    // All three are collected before any button is touched, so the set changes together. For i = 1
    // the picture is child 8 + 2 = 10 and its link is child 9.
    std::shared_ptr<platform::Sprite> minis[3];
    for (int i = 0; i < 3; ++i) {
      const std::string picture(entry.miniPicture(i));
      const std::string url = promoPictureUrl(_link, picture);
      HttpResponse r = co_await platform::httpGet(url, pictureOptions);
      minis[i] = makeSprite(r, picture, url, miniFit(i));
    }
    if (AdManager* ads = AdManager::Instance()) {
      setUpPromo(ads->MiniadButton1, std::move(minis[0]), entry.miniLink(0));
      setUpPromo(ads->MiniadButton2, std::move(minis[1]), entry.miniLink(1));
      setUpPromo(ads->MiniadButton3, std::move(minis[2]), entry.miniLink(2));
    }
  }
  hideLoading();
}

platform::Routine XMLMenu::CallClosebutton() {
  co_await platform::wait(kCloseDelay);
  GameObject* close = _closemenuadbutton.get();
  // Each panel entry starts its own copy of this routine; the first to finish shows the button,
  // and later ones stop here so the animation is not restarted.
  if (!close || close->activeSelf()) co_return;
  close->setActive(true);
  // Old tweens are cancelled and the scale reset to 1 first, so the growth does not begin from a
  // half-finished state.
  platform::Tween::cancelAll(*close);
  close->transform().setLocalScale({1.0f, 1.0f, 1.0f});
  platform::Tween::scaleFrom(*close, {0.0f, 0.0f, 1.0f}, kButtonGrowTime).setEase(platform::Ease::Spring);
}

void XMLMenu::closemenuad() {
  platform::Page::closeObject(_menuadd.get(), false);
  leave();
}

std::shared_ptr<platform::Sprite> XMLMenu::makeSprite(const HttpResponse& r, std::string_view address,
                                                      const std::string& url, const platform::PictureFit& fit) {
  if (!r.ok()) {
    // The address is a view with no guaranteed terminator, so its length is passed along with the
    // pointer.
    platform::logInfo("promotion: picture '%.*s' did not arrive (%s)", static_cast<int>(address.size()), address.data(),
                      r.error.c_str());
    return nullptr;
  }
  platform::DecodedPicture picture = pictures_.obtain(url, fit, r.bytes(), pictureLimits);
  if (!picture.ok()) {
    platform::logInfo("promotion: picture '%.*s' refused (%s)", static_cast<int>(address.size()), address.data(),
                      picture.error.c_str());
    return nullptr;
  }
  // Read before the call below, which moves the texture away; the order in which arguments are
  // evaluated is not fixed.
  const int w = picture.texture->width();
  const int h = picture.texture->height();
  return platform::spriteFromRegion(std::move(picture.texture), {0, 0, w, h}, {0.5f, 0.5f}, kPixelsPerUnit);
}

void XMLMenu::leave() {
  hideLoading();
  if (AdManager* ads = AdManager::Instance()) {
    ads->Callnextscene();
    return;
  }
  // No advert manager in this run: the next scene all the same, never a launch screen that stays.
  gameObject().engine().scenes().load(1);
}

void XMLMenu::hideLoading() {
  if (GameObject* indicator = loadingIndicator.get()) indicator->setActive(false);
}
