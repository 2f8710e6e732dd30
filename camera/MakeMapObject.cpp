/*
 * Ties a minimap entry to its object's life; a repeated removal finds nothing left to erase.
 */
#include "camera/MakeMapObject.h"

#include "camera/MiniMapController.h"

void MakeMapObject::start() { MiniMapController::RegisterMapObject(gameObject(), image); }

void MakeMapObject::onDisable() { MiniMapController::RemoveMapObject(gameObject()); }

void MakeMapObject::onDestroy() { MiniMapController::RemoveMapObject(gameObject()); }
