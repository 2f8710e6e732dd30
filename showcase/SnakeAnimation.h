#pragma once
// A short animation clip on a showcase snake, as data: tweens run the way a page runs its
// entrance (stop, put at rest, animate). The skin page plays its preview snake's clip on every
// skin change.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Page.h"

class SnakeAnimation : public platform::Component {
 public:
  std::vector<platform::PageTween> clip;  // empty targets mean this object

  void Play() { platform::Page::play(clip, gameObject()); }
};
