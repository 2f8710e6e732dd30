#pragma once
// The minimap: on the minimap's rectangle, it places every tracked object's icon where the map
// camera sees that object, pushed to the rectangle's edge or corner when the object lies outside
// the camera's view. Objects join the shared list through MakeMapObject.
//
// The map camera only lends its view: it draws nothing (the scene keeps its Camera disabled), so
// the map costs one projection per icon per frame.
//
// Frame phase: update, while the player reference is set (SetPlayer, a frame after the first
// activation). Icons are widgets: registering makes one (or takes one made ahead for a snake
// parked before its arrival), removing destroys it.
#include <vector>

#include "camera/MapObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"

namespace platform {
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace platform

class MiniMapController : public platform::Component {
 public:
  platform::Ref<platform::Transform> playerPos;  // icons are placed only while this is set
  platform::Ref<platform::Camera> mapCamera;     // whose view the map shows; set in the scene

  // Every tracked object of the loaded scene's minimaps, in registration order.
  static std::vector<MapObject>& mapObjects();
  // The minimap new icons go under: the last one made that still exists.
  static inline platform::Registered<MiniMapController> newest;

  // Appends {a copy of `icon`, o}; the copy goes under the current minimap's rectangle (or waits
  // at the top level until a minimap draws it). A template that makes no Image adds nothing.
  static void RegisterMapObject(platform::GameObject& o, const platform::Template& icon);
  // Removes every entry of `o` (the others keep their order) and destroys their icons: hidden at
  // once, gone at the end of the frame.
  static void RemoveMapObject(const platform::GameObject& o);
  // Makes a hidden copy of `icon` now, for a RegisterMapObject of that template to come.
  static void MakeIconAhead(platform::Engine& engine, const platform::Template& icon);

  void DrawMapIcons();
  // playerPos <- the target of FollowPlayerCam's instance (stays empty without one).
  void SetPlayer();

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
};
