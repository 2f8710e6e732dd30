#pragma once
// Puts its object on the minimap: registers when first active, leaves when disabled or
// destroyed (enabling it again does not bring the icon back).
#include "platform/core/Component.h"
#include "platform/core/Template.h"

class MakeMapObject : public platform::Component {
 public:
  platform::Template image;  // the icon: an Image widget, copied for this object; set in the scene

  void start() override;
  void onDisable() override;
  void onDestroy() override;
};
