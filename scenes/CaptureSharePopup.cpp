/*
 * Builds the popup that shows a captured picture of the match and offers to share it, and decides
 * what follows when it closes. The captureShare component is given the widgets it works with, the
 * upload address and a function that fetches the picture, and the buttons and the back key call
 * into it. When it reports that it has closed, afterCaptureShare opens the result page again.
 */
#include "scenes/CaptureSharePopup.h"

#include "match/GameManagerWrendle.h"
#include "match/ResultPage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "scenes/Widgets.h"
#include "services/ScreenshotServer.h"
#include "services/captureShare.h"

using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Ref;
using platform::Vector3;
using namespace widgets;

namespace {

constexpr int kShareCanvasOrder = 20;                // over the match's interface, under the advert manager's
constexpr platform::Vector2 kPictureSize{544, 306};  // 16:9, with room for the status line under it

}  // namespace

Ref<captureShare> buildCaptureSharePopup(Engine& e, const Ref<GameManagerWrendle>& gm) {
  platform::Transform& root = canvas(e, "ShareCanvas", kShareCanvasOrder).transform();
  platform::Page& popup = page(e, "captureShare", root);
  modalBackdrop(e, popup);
  // From the top: the title, the picture in its frame, the status line, and the buttons at the
  // bottom, each with room around it.
  Image& card = panel(e, "Panel", popup.transform(), {.size = {kPictureSize.x + 156, kPictureSize.y + 294}},
                      palette::panelSolid, 30);
  label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -20}, .size = {640, 50}},
        "Share your snake", type::heading, palette::gold);
  Image& frame = panel(e, "Frame", card.transform(),
                       {.anchor = {0.5f, 1}, .position = {0, -84}, .size = {kPictureSize.x + 12, kPictureSize.y + 12}},
                       palette::cover, 10);
  // Starts without a sprite. With preserveAspect set, a picture that is not 16:9 is fitted into
  // the box and not stretched.
  Image& picture = image(e, "capturedImg", frame.transform(), {.size = kPictureSize}, nullptr, palette::white);
  picture.preserveAspect = true;

  // The frame ends 84 + 318 = 402 below the panel's top and the buttons begin at 492, so the
  // status line from 420 to 460 fits between them. The busy indicator, 429 to 451, has the same
  // middle at 440; both start hidden because they share this place.
  platform::Label& status = label(e, "statusTxt", card.transform(),
                                  {.anchor = {0.5f, 1}, .position = {0, -420}, .size = {640, 40}}, "", type::small + 2,
                                  palette::text);
  status.gameObject().setActive(false);
  GameObject& busy = busyIndicator(e, "loadingImg", card.transform(),
                                   {.anchor = {0.5f, 1}, .position = {0, -429}, .size = {84, 22}});
  busy.setActive(false);
  platform::Button& share = button(e, "shareBtn", card.transform(),
                                   {.anchor = {0.5f, 0}, .position = {120, 36}, .size = {220, 72}},
                                   {.face = palette::accent, .caption = "Share"});
  platform::Button& close = button(e, "close", card.transform(),
                                   {.anchor = {0.5f, 0}, .position = {-120, 36}, .size = {220, 72}},
                                   {.face = palette::violet, .caption = "Close"});

  popup.addEntrance(platform::slideFrom(&card.gameObject(), platform::kAxisY, Vector3(0, -1000, 0), 0.45f));
  // The share button grows in after the panel, from nothing to its size.
  popup.addEntrance(platform::growFromNothing(&share.gameObject(), 0.4f, 0.3f));

  auto& c = popup.gameObject().addComponent<captureShare>();
  c.capturedImg = &picture;
  c.shareBtn = &share.gameObject();
  c.loadingImg = &busy;
  c.statusTxt = &status;
  c.screenShotURL = ScreenshotServer::uploadUrl();
  // The picture is asked for when the function is called, not while the popup is being built, so a
  // later capture is found. Without a game manager the answer is null.
  c.capturedTexture = [gm] { return gm ? gm->capturedTexture() : nullptr; };

  const Ref<captureShare> self(&c);
  onClick(share, self, [](captureShare& s) { s.shareClick(); });
  onClick(close, self, [](captureShare& s) { s.close(); });
  // The back key closes the popup as its close button does.
  popup.onBack = callOn(self, [](captureShare& s) { s.close(); });
  c.closed.addListener(afterCaptureShare);
  return self;
}

// Looks the result page up at the moment of closing, so the popup can be built before that page
// exists; if there is none, nothing happens.
void afterCaptureShare() {
  if (ResultPage* page = ResultPage::mee.get()) page->Open();
}
