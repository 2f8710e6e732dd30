/*
 * Puts a picture and an address on a promotion button and opens that address when it is pressed.
 */
#include "services/PromoApp.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/device/UrlOpener.h"

void PromoApp::Setup(std::shared_ptr<platform::Sprite> sprite, std::string url) {
  _url = std::move(url);
  if (platform::Image* image = _image.get()) {
    image->sprite = std::move(sprite);
    // Tests the image's own sprite, since the parameter has been moved from; without one the
    // picture's object is hidden.
    image->gameObject().setActive(image->sprite != nullptr);
  }
  if (auto* button = gameObject().getComponent<platform::Button>()) {
    platform::Ref<PromoApp> self(this);
    button->onClick.addListener([self] {
      if (PromoApp* p = self.get()) p->OnClick();
    });
  }
}

void PromoApp::OnClick() { platform::UrlOpener::open(_url); }
