#pragma once
// The launch screen's promotion. When it first becomes active it downloads the promotion
// document, copies each entry's remote settings into the advert manager, shows the promo panel
// with one large promo button per entry and fills the three mini-advert buttons; closing the
// screen hands over to the advert manager (Callnextscene).
//
// Memory stays small whatever the document holds: it is taken up to documentLimits (the rest is
// logged and left out), pictures are kept no larger than the button that shows them, one
// picture shown by several buttons is decoded once, and the decoded pictures held at any time
// stay within pictureBudgetBytes (a picture that would pass it is left empty).
//
// Nothing strands the player here: every request has a timeout; a document that does not arrive
// or cannot be read leaves at once (offline, with no address, too); a panel that is not shown,
// or whose picture failed, closes itself 5 s later; a shown panel offers its close button after
// 5 s. Requests go one at a time, and one still in flight when the screen goes is cancelled with
// its routine.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/net/Http.h"
#include "platform/render/Picture.h"
#include "platform/render/PicturePool.h"
#include "platform/time/Routine.h"
#include "services/PromoDocument.h"

namespace platform {
class GameObject;
class Transform;
struct Sprite;
}  // namespace platform

class XMLMenu : public platform::Component {
 public:
  static constexpr float kCloseDelay = 5.0f;  // seconds until the close button, or until the screen closes itself

  // ---- the promotion's document and where it shows ----
  std::string _link;                                       // the document's address; empty: offline
  platform::Template _promoButton;                         // a large promo button; a PromoApp on it or below it
  platform::Ref<platform::Transform> _parent;              // where the promo buttons are made
  platform::Ref<platform::GameObject> _menuadd;            // the promo panel (a Page or a plain object)
  platform::Ref<platform::GameObject> _closemenuadbutton;  // hidden until 5 s after the panel is filled

  // ---- settings ----
  platform::Ref<platform::GameObject> loadingIndicator;  // shown until the document has been dealt with
  platform::HttpOptions documentOptions{.totalTimeoutMs = 8000, .maxResponseBytes = 256u << 10};
  platform::HttpOptions pictureOptions{.totalTimeoutMs = 5000, .maxResponseBytes = 4u << 20};
  platform::PictureLimits pictureLimits{.maxBytes = 4u << 20, .maxWidth = 1024, .maxHeight = 1024};
  PromoLimits documentLimits{};
  // Four full-frame 16:9 promo pictures and two sets of mini pictures (the shown set and the one
  // replacing it) on a 1080-pixel-high screen (canvas scale 1.5) take about 11 MB; 5 MB at the
  // 1280x720 reference.
  std::size_t pictureBudgetBytes = 12u << 20;

  // Begins the launch routine.
  void start() override;

  // Applies every entry of the document in order (a routine, awaited by the launch routine). A
  // document that cannot be processed leaves the screen at once and applies nothing.
  platform::Routine ProcessXML(std::string text);
  // Shows the close button 5 s after it begins.
  platform::Routine CallClosebutton();
  // Hides the panel and leads on to the next scene.
  void closemenuad();

  // True once the launch routine has dealt with the whole document (pictures included).
  [[nodiscard]] bool finished() const noexcept { return finished_; }
  // Bytes of the decoded pictures this screen made that are still shown somewhere.
  [[nodiscard]] std::size_t pictureBytes() { return pictures_.heldBytes(); }

 private:
  platform::Routine launch();
  // The picture at `address` (relative to the document) as a centred sprite kept for `fit`, shared
  // with every button that shows it there; null on any failure.
  [[nodiscard]] std::shared_ptr<platform::Sprite> makeSprite(const platform::HttpResponse& r, std::string_view address,
                                                             const std::string& url, const platform::PictureFit& fit);
  // The scene after the launch screen, through the advert manager.
  void leave();
  void hideLoading();

  bool finished_ = false;
  platform::PicturePool pictures_;
};
