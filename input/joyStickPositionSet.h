#pragma once
// A companion of a joystick group that does nothing: its press, release and first-activation
// steps are empty, so it has no hooks. It only names the group it belongs to.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
}

class joyStickPositionSet : public platform::Component {
 public:
  platform::Ref<platform::GameObject> joyStickParent;
};
