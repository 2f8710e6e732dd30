#pragma once
// The screenshot share popup at the end of a match presented as online play: it shows the
// picture captured during the match and uploads it to the image server when its share button is
// pressed (once: the button stays disabled). It also owns the upload address and the
// already-uploaded flag that the match manager's own upload and delete use.
//
// A failed upload empties the address (so every later upload in the scene fails at once) and
// says so on the popup instead of leaving the busy indicator spinning; with no image server set
// the popup says that sharing is not set up. Closing works in every state; what follows the
// popup is wired in the scene (`closed`).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/time/Routine.h"

namespace platform {
class GameObject;
class Image;
class Label;
class Texture;
}  // namespace platform

class captureShare : public platform::Component {
 public:
  static inline platform::Registered<captureShare> instance;  // the popup of the loaded game scene

  // ---- the popup's widgets and its upload ----
  platform::Ref<platform::Image> capturedImg;      // shows the captured picture
  platform::Ref<platform::GameObject> shareBtn;    // a Button
  platform::Ref<platform::GameObject> loadingImg;  // busy indicator during an upload
  bool isUploaded = false;                         // the current screenshot is on the server
  std::string screenShotURL;                       // the upload address; emptied by a failed upload
  std::string shareLink;                           // built after this popup's own successful upload

  // ---- settings ----
  // The match's capture (the match manager's capturedTexture); may give none.
  std::function<std::shared_ptr<platform::Texture>()> capturedTexture;
  platform::Ref<platform::Label> statusTxt;  // says how the upload went; hidden until then
  platform::Event<> closed;                  // after close() hid the popup

  static constexpr const char* kNotSetUpText = "Sharing is not set up";
  static constexpr const char* kFailedText = "Upload failed. Check your connection.";
  static constexpr const char* kSharedText = "Shared!";

  // instance = this; nothing is on the server yet.
  void awake() override;

  // Shows the popup with the captured picture; the share button grows in with the entrance.
  void Open();
  // Hides the popup (in any state), then raises `closed`.
  void close();
  // Disables the share button, shows the busy indicator and begins the upload.
  void shareClick();
  // The upload routine: nothing is sent when the screenshot is already on the server.
  platform::Routine UploadPNG();

 private:
  void showStatus(const char* text);
};
