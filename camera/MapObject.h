#pragma once
// One entry of the minimap: a tracked object and its icon on the map.
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

struct MapObject {
  platform::Ref<platform::Image> icon;        // this entry's own copy of the icon
  platform::Ref<platform::GameObject> owner;  // the tracked object
};
