#pragma once
// The screenshot share popup of "GameScene" (captureShare), on a canvas of its own over the
// match's interface. Tree:
//   ShareCanvas
//     captureShare (Page, captureShare)
//       Backdrop, Panel
//         Title, Frame/capturedImg, statusTxt, loadingImg (busy dots), shareBtn, close
// The picture is the match manager's capturedTexture; the upload address is the image server's
// upload script. When the popup has closed the match goes on to its result page, which credits
// the match's coins (afterCaptureShare).
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class GameManagerWrendle;
class captureShare;

platform::Ref<captureShare> buildCaptureSharePopup(platform::Engine& e, const platform::Ref<GameManagerWrendle>& gm);

// What follows the share popup: the result page of the loaded match.
void afterCaptureShare();
