#pragma once
// The in-match screenshot: the button shows three times (10 s each, 20 s apart) once the
// player's size first reaches captureEnableAtMassValue, a press captures the finished frame into
// capturedTexture with a short preview, and the picture can be uploaded to (and removed from) the
// screenshot server for the share popup. A held picture turns the end of a match presented as
// online play into the share popup.
//
// Frame phase: update (the cycle's first showing), scheduled calls, routines.
#include <cstdint>
#include <memory>

#include "match/MatchComponent.h"
#include "platform/core/Ref.h"
#include "platform/render/RgbImage.h"
#include "platform/render/Texture.h"
#include "platform/time/Routine.h"

namespace platform {
class GameObject;
}

class ScreenshotCycle : public MatchComponent {
 public:
  platform::Ref<platform::GameObject> captureBtn;          // optional
  platform::Ref<platform::GameObject> capturedScreenshot;  // the preview of the picture taken
  std::int32_t captureBtnShownCount = 0;
  std::int32_t captureEnableAtMassValue = 500;  // 600 after a big start
  std::shared_ptr<platform::Texture> capturedTexture;

  static constexpr float kPreviewTime = 2.5f;  // seconds the captured screenshot shows

  // The button and the preview hidden, no picture held: the match's creation step.
  void setUp();
  void captureScreenShot();
  platform::Routine takeScreenshot();
  void showCaptureBtn();
  void hideCaptureBtn();
  // Uploads capturedTexture to the share popup's address: success marks it uploaded, a failure
  // empties the address. Nothing without the popup or a capture.
  platform::Routine UploadPNG();
  // Asks the image server to delete the picture: success clears the popup's uploaded flag, a
  // failure changes nothing.
  platform::Routine deletePic();

  void update() override;
  void matchEnded() override;

 private:
  void showCapturedScreenshot();
  platform::RgbImage captureBuffer_;  // reused by every capture
  bool cycleStarted_ = false;         // once per match
  bool ended_ = false;
};
