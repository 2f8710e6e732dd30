/*
 * Runs the in-match capture button and keeps the latest picture. update() starts the cycle once,
 * after which showCaptureBtn() and hideCaptureBtn() schedule each other until the third showing is
 * over. A press starts a routine that captures the frame, stores the texture and shows the
 * preview. Upload and delete are separate routines that report through the share popup's fields.
 */
#include "match/ScreenshotCycle.h"

#include <utility>

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Capture.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Page.h"
#include "services/ScreenshotServer.h"
#include "services/captureShare.h"

using platform::GameObject;
using platform::Vector3;

void ScreenshotCycle::setUp() {
  captureBtnShownCount = 0;
  if (GameObject* button = captureBtn.get()) button->setActive(false);
  platform::Page::closeObject(capturedScreenshot.get(), false);
  capturedTexture.reset();
}

void ScreenshotCycle::update() {
  // The cycle begins once, when the player's size first reaches the mark.
  if (cycleStarted_ || ended_ || GameManagerWrendle::myPlayerMass < captureEnableAtMassValue) return;
  cycleStarted_ = true;
  showCaptureBtn();
}

void ScreenshotCycle::captureScreenShot() { startCoroutine(takeScreenshot()); }

platform::Routine ScreenshotCycle::takeScreenshot() {
  // Waits for the frame to be finished, so the capture does not catch a half-drawn picture.
  co_await platform::endOfFrame();
  auto* render = gameObject().engine().findModule<platform::RenderModule>();
  if (!render || !platform::captureScreen(*render, captureBuffer_)) co_return;
  std::shared_ptr<platform::Texture> texture = platform::textureFromRgb(captureBuffer_, "screenshot");
  if (!texture) co_return;
  // Replaced only after both steps have succeeded, so a failed capture keeps the earlier picture.
  capturedTexture = std::move(texture);
  showCapturedScreenshot();
}

// The picture just taken, small at the side of the screen for a moment.
void ScreenshotCycle::showCapturedScreenshot() {
  GameObject* preview = capturedScreenshot.get();
  if (!preview || !capturedTexture) return;
  if (auto* picture = preview->getComponentInChildren<platform::Image>(true)) {
    picture->sprite = platform::spriteFromRegion(capturedTexture,
                                                 {0, 0, capturedTexture->width(), capturedTexture->height()});
  }
  platform::Page::openObject(preview);
  // Drops the timer of an earlier preview. With captures at 0 s and 2 s, the first timer would
  // close the second preview at 2.5 s, after half a second; restarted, it closes at 4.5 s.
  cancelInvoke("hideCapturedScreenshot");
  invoke("hideCapturedScreenshot", kPreviewTime,
         [this] { platform::Page::closeObject(capturedScreenshot.get(), true); });
}

void ScreenshotCycle::showCaptureBtn() {
  ++captureBtnShownCount;
  if (GameObject* button = captureBtn.get()) {
    button->setActive(true);
    // A shrink still running would fight the entrance, so it is stopped first.
    platform::Tween::cancelAll(*button);
    // The previous hiding left x and y at 0. The entrance grows from zero to the scale the button
    // has now, so that must be full size again.
    button->transform().setLocalScale(Vector3::one());
    platform::Tween::scaleFrom(*button, {0.0f, 0.0f, 1.0f}, 0.5f).setEase(platform::Ease::Spring);
  }
  invoke("hideCaptureBtn", 10.0f, [this] { hideCaptureBtn(); });
}

void ScreenshotCycle::hideCaptureBtn() {
  if (GameObject* button = captureBtn.get()) {
    platform::Tween::cancelAll(*button);
    platform::Tween::scaleX(*button, 0.0f, 0.5f).setEase(platform::Ease::EaseInBack);
    platform::Tween::scaleY(*button, 0.0f, 0.5f).setEase(platform::Ease::EaseInBack);
  }
  // The count was raised at each showing, so the button appears three times: at 0, 30 and 60 s,
  // with hiding starting at 10, 40 and 70 s. At 70 s the count is 3 and nothing more is scheduled.
  if (captureBtnShownCount <= 2) invoke("showCaptureBtn", 20.0f, [this] { showCaptureBtn(); });
}

void ScreenshotCycle::matchEnded() {
  // The preview may finish its showing; the cycle stops and the button goes.
  cancelInvoke("showCaptureBtn");
  cancelInvoke("hideCaptureBtn");
  // Keeps update() from starting a cycle after the end. The base matchEnded() is not called, as it
  // would also cancel the preview's closing call and stop running routines such as a capture or an
  // upload.
  ended_ = true;
  if (GameObject* button = captureBtn.get()) button->setActive(false);
}

// The share popup owns the upload address and the uploaded flag; without the popup or a
// capture there is nothing to send.
platform::Routine ScreenshotCycle::UploadPNG() {
  co_await platform::endOfFrame();
  const platform::Ref<captureShare> popup = captureShare::instance;
  if (!popup || !capturedTexture) co_return;
  platform::HttpResponse r = co_await ScreenshotServer::upload(popup->screenShotURL, platform::Time::frameCount(),
                                                               *capturedTexture);
  // The popup may have been destroyed while the upload was under way, so the Ref is tested again
  // before its fields are written.
  if (!popup) co_return;
  if (r.ok()) {
    popup->isUploaded = true;
  } else {
    popup->screenShotURL.clear();
  }
}

platform::Routine ScreenshotCycle::deletePic() {
  platform::HttpResponse r = co_await ScreenshotServer::remove();
  if (!r.ok()) co_return;
  // Looked up only after the reply, so the popup that exists by then is the one updated.
  if (captureShare* popup = captureShare::instance.get()) popup->isUploaded = false;
}
