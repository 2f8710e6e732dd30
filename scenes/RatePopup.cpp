/*
 * Builds the rating popup and the two manager objects that carry the store address. The popup's
 * widgets are stored in its RatePopHandler, and every button calls back into that one component.
 * The popup goes under `container` and the managers under `holders`, so the managers do not depend
 * on the popup's page being shown.
 */
#include "scenes/RatePopup.h"

#include <string>

#include "menu/RateManager.h"
#include "menu/RatePopHandler.h"
#include "menu/ShareManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "scenes/Widgets.h"

using platform::GameObject;
using platform::Ref;
using platform::Vector3;
using namespace widgets;

namespace {

constexpr const char* kStar = "\xE2\x98\x85";  // U+2605 BLACK STAR

}  // namespace

// Put together from the running application's own identifier, so rating and sharing point at the
// same listing and follow a change of identifier.
std::string storeListing() {
  return "https://play.google.com/store/apps/details?id=" + platform::deviceInfo().applicationIdentifier;
}

void buildRatePopup(platform::Engine& e, platform::Transform& container, platform::Transform& holders) {
  platform::Page& page = widgets::page(e, "RatePopHandler", container);
  auto& rate = page.gameObject().addComponent<RatePopHandler>();
  // The click callbacks below get this Ref to reach the handler.
  const Ref<RatePopHandler> self(&rate);
  modalBackdrop(e, page);
  platform::Image& card = panel(e, "PopUp", page.transform(), {.size = {620, 420}}, palette::panelSolid, 32);
  platform::Transform& t = card.transform();
  label(e, "Title", t, {.anchor = {0.5f, 1}, .position = {0, -24}, .size = {560, 54}}, "Rate Twistrel", type::heading,
        palette::gold);
  rate.Desc = &label(e, "Desc", t, {.anchor = {0.5f, 1}, .position = {0, -84}, .size = {560, 70}}, "", type::label,
                     palette::text);

  // Stars are spaced 110 units for a width of 96, at -220, -110, 0, 110 and 220, which centres the
  // five on the card.
  for (int k = 0; k < 5; ++k) {
    const std::string name = "Star" + std::to_string(k + 1);
    platform::Button& star = button(e, name.c_str(), t,
                                    {.position = {-220.0f + 110.0f * static_cast<float>(k), 10}, .size = {96, 96}},
                                    {.face = palette::cover, .radius = 48});
    caption(e, star.transform(), kStar, 64, palette::white.withAlpha(0.22f));
    // The gold star lies over a faint one of the same size, so hiding it leaves the faint outline
    // of an unchosen star. FillStars keeps them in order, counted from 0.
    platform::Label& fill = caption(e, star.transform(), kStar, 64, palette::gold);
    fill.gameObject().setName("FillStar");
    fill.outline = true;
    rate.FillStars.emplace_back(&fill.gameObject());
    // The index is copied into the callback because the loop variable is gone by the time of a
    // click. The handler counts stars from 1, so the first passes 1 and the last 5.
    onClick(star, self, [k](RatePopHandler& p) { p.StarClick(k + 1); });
  }

  // Both answer buttons use this one place and would cover each other, so only one of them should
  // be active at a time.
  const Place answer{.anchor = {0.5f, 0}, .position = {0, 34}, .size = {260, 72}};
  platform::Button& toStore = button(e, "RateBtn", t, answer, {.face = palette::accent, .caption = "Rate us"});
  platform::Button& thanks = button(e, "ThankYouBtn", t, answer, {.face = palette::violet, .caption = "Thank you"});
  platform::Button& later = button(
      e, "RateLater", t, {.anchor = {1, 1}, .position = {-18, -18}, .size = {120, 64}},
      {.face = palette::panel, .caption = "Later", .captionSize = type::small, .radius = 32});
  rate.RateBtn = &toStore.gameObject();
  rate.ThankYouBtn = &thanks.gameObject();
  rate.PopUp = &card.gameObject();
  onClick(toStore, self, [](RatePopHandler& p) { p.RateClick(); });
  onClick(thanks, self, [](RatePopHandler& p) { p.ThankYouClick(); });
  onClick(later, self, [](RatePopHandler& p) { p.Close(); });

  // Only the card slides, from 1000 units above its place; the backdrop is not part of this
  // entrance.
  page.addEntrance(platform::slideFrom(&card.gameObject(), platform::kAxisY, Vector3(0, 1000, 0), 0.4f));

  GameObject& rateHolder = e.createObject("RateManager", &holders);
  auto& store = rateHolder.addComponent<RateManager>();
  store.androidAppStoreUrl = storeListing();
  GameObject& shareHolder = e.createObject("ShareManager", &holders);
  shareHolder.addComponent<ShareManager>().shareURL = storeListing();
}
