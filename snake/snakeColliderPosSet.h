#pragma once
// Keeps its object level with a snake head along z, every frame.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

class snakeColliderPosSet : public platform::Component {
 public:
  platform::Ref<platform::GameObject> snakeHead;

  void update() override;
};
