#pragma once
// The screenshot share popup of "GameScene" (captureShare), on a canvas of its own over the
// match's interface. Tree:
//   ShareCanvas
//     captureShare (Page, captureShare)
//       Backdrop, Panel
//         Title, Frame/capturedImg, statusTxt, loadingImg (busy dots), shareBtn, close
// The picture is the match manager's capturedTexture; the upload address is the image server's
// upload script. When the popup has closed the match goes on to its result page
// (afterCaptureShare).
#include "platform/core/Ref.h"

namespace platform {
class Engine;
}

class GameManagerWrendle;
class captureShare;

platform::Ref<captureShare> buildCaptureSharePopup(platform::Engine& e, const platform::Ref<GameManagerWrendle>& gm);

// What follows the share popup. The result page is not in the game yet: until it is, the match
// leaves at once for "Menu" when the game has it, else for a new match of the same kind.
void afterCaptureShare(GameManagerWrendle& gm);
