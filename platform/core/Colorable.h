#pragma once
// Something drawn with a tint colour (images, labels, sprites): what alpha and colour tweens act on.
#include "platform/math/Color.h"

namespace platform {

class Colorable {
 public:
  virtual ~Colorable() = default;
  [[nodiscard]] virtual Color color() const = 0;
  virtual void setColor(Color c) = 0;
};

}  // namespace platform
