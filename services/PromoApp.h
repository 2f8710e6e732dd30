#pragma once
// A promotion button: a picture of the promoted app and the address a press opens. Setup gives
// it both and, the first time, its press handler on the button of the same object: however often
// it is set up, one press opens the latest address once.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Picture.h"

namespace platform {
class Image;
struct Sprite;
}  // namespace platform

class PromoApp : public platform::Component {
 public:
  platform::Ref<platform::Image> _image;  // the promoted app's picture
  std::string _url;                       // opened by a press

  // `sprite` null leaves the picture empty (a failed download).
  void Setup(std::shared_ptr<platform::Sprite> sprite, std::string url);
  // Opens _url.
  void OnClick();
  // The box _image draws its picture in, in screen pixels at the canvas's current scale (a free
  // fit when there is no image): a picture kept larger than this is never seen.
  [[nodiscard]] platform::PictureFit pictureFit() const;

 private:
  bool listening_ = false;
};
