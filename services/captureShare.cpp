/*
 * Shows the match's captured picture in a popup and uploads it on request. Open() clears the
 * traces of an earlier upload and displays the capture; shareClick() locks the button and starts
 * UploadPNG(), which reports its result through the status label and opens the share link on
 * success. The isUploaded flag and screenShotURL are public state that decide whether and where
 * anything is sent.
 */
#include "services/captureShare.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/UrlOpener.h"
#include "platform/net/ServerSettings.h"
#include "platform/render/Capture.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "services/AudioClipManager.h"
#include "services/ScreenshotServer.h"

using platform::GameObject;
using platform::show;

namespace {

constexpr float kPixelsPerUnit = 100.0f;

}  // namespace

void captureShare::awake() {
  instance = this;
  isUploaded = false;
}

void captureShare::Open() {
  show(loadingImg, false);
  if (platform::Label* status = statusTxt.get()) status->gameObject().setActive(false);
  platform::Page::openObject(&gameObject());
  // The whole screen as it was captured, from its lower-left corner.
  std::shared_ptr<platform::Texture> texture = capturedTexture ? capturedTexture() : nullptr;
  if (platform::Image* img = capturedImg.get()) {
    // The region covers the full texture: 1280 by 720 pixels become a sprite of 12.8 by 7.2 units.
    // Without a capture, null removes a picture set by an earlier opening.
    img->overrideSprite = texture ? platform::spriteFromRegion(texture, {0, 0, texture->width(), texture->height()},
                                                               {0.0f, 0.0f}, kPixelsPerUnit)
                                  : nullptr;
  }
}

void captureShare::close() {
  AudioClipManager::playButtonSound();
  platform::Page::closeObject(&gameObject(), false);
  closed.invoke();
}

void captureShare::shareClick() {
  AudioClipManager::playButtonSound();
  GameObject* button = shareBtn.get();
  // Disabled before the routine starts, so a second press cannot begin a parallel upload.
  if (auto* b = button ? button->getComponent<platform::Button>() : nullptr) b->setInteractable(false);
  show(loadingImg, true);
  startCoroutine(UploadPNG());
}

platform::Routine captureShare::UploadPNG() {
  co_await platform::endOfFrame();
  // Tested after the wait, so an upload completed elsewhere by the end of this frame also counts.
  if (isUploaded) {
    show(loadingImg, false);
    co_return;
  }
  std::shared_ptr<platform::Texture> texture = capturedTexture ? capturedTexture() : nullptr;
  // A missing capture becomes an already failed request, so it takes the same path as a network
  // error: indicator hidden, address cleared, status shown.
  platform::HttpRequest request = texture
                                      ? ScreenshotServer::upload(screenShotURL, platform::Time::frameCount(), *texture)
                                      : platform::HttpRequest::failed("no screenshot");
  platform::HttpResponse r = co_await request;
  show(loadingImg, false);
  if (!r.ok()) {
    platform::logInfo("share: upload failed (%s)", r.error.c_str());
    screenShotURL.clear();
    // The text follows the server setting alone; the actual cause appears only in the log.
    showStatus(platform::serverSettings().imageServer.empty() ? kNotSetUpText : kFailedText);
    co_return;
  }
  isUploaded = true;
  shareLink = ScreenshotServer::shareLink();
  showStatus(kSharedText);
  // The link is empty when no share server is set; the upload still counts as shared, but nothing
  // is opened.
  if (!shareLink.empty()) platform::UrlOpener::open(shareLink);
}

void captureShare::showStatus(const char* text) {
  platform::Label* status = statusTxt.get();
  if (!status) return;
  status->setText(text);
  status->gameObject().setActive(true);
}
