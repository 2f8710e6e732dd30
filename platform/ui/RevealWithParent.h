#pragma once
// Shows the listed objects whenever its own object is shown, for widgets that sit elsewhere in
// the tree but come and go with this one (hiding them stays their owner's business).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace platform {

class RevealWithParent final : public Component {
 public:
  std::vector<Ref<GameObject>> objects;

  void onEnable() override {
    for (const Ref<GameObject>& o : objects)
      if (GameObject* g = o.get()) g->setActive(true);
  }
};

}  // namespace platform
