/*
 * Fills a promotion button and opens its address when pressed. Setup can run repeatedly, replacing
 * the picture and address but attaching the press handler once; the handler reads _url at press
 * time. pictureFit tells the caller how many pixels the picture needs.
 */
#include "services/PromoApp.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

void PromoApp::Setup(std::shared_ptr<platform::Sprite> sprite, std::string url) {
  _url = std::move(url);
  if (platform::Image* image = _image.get()) {
    image->sprite = std::move(sprite);
    // Tests image->sprite because the sprite parameter has been moved from; a null sprite hides
    // the picture object.
    image->gameObject().setActive(image->sprite != nullptr);
  }
  // The flag is set only once a button is found, so a later Setup can still attach.
  if (auto* button = gameObject().getComponent<platform::Button>(); button && !listening_) {
    listening_ = true;
    platform::Ref<PromoApp> self(this);
    button->onClick.addListener([self] {
      if (PromoApp* p = self.get()) p->OnClick();
    });
  }
}

void PromoApp::OnClick() { platform::UrlOpener::open(_url); }

platform::PictureFit PromoApp::pictureFit() const {
  const platform::Image* image = _image.get();
  const auto* rect = image ? image->gameObject().getComponent<platform::RectTransform>() : nullptr;
  if (!rect) return {};
  const platform::Canvas* canvas = rect->canvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const platform::Vector2 size = rect->size();
  // Rounds up and keeps at least one pixel: 100.2 units at scale 1.5 give 151, and 0 gives 1.
  auto pixels = [scale](float units) { return std::max(1, static_cast<int>(std::ceil(units * scale))); };
  return {.width = pixels(size.x), .height = pixels(size.y), .keepAspect = image->preserveAspect};
}
