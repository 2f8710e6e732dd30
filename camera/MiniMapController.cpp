/*
 * Projects each tracked object through the map camera and moves its icon to the matching point of
 * the map's rectangle. The tracked list and a stock of hidden spare icons live in one engine
 * service, so registering and removing work without a controller; `newest` only supplies the
 * parent for new copies. A spare goes from MakeIconAhead through takeAhead into the list, and is
 * destroyed when its entry is removed.
 */
#include "camera/MiniMapController.h"

#include <algorithm>
#include <functional>
#include <string>

#include "camera/FollowPlayerCam.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr std::size_t kExpectedObjects = 64;  // a battle's 50 snakes and a few more

// The tracked objects of the loaded scene, and icons made ahead (hidden), by template name.
struct MapObjects {
  MapObjects() {
    list.reserve(kExpectedObjects);
    ahead.reserve(kExpectedObjects);
  }
  struct Ahead {
    std::size_t kind;  // the hash of the template's name
    platform::Ref<platform::Image> icon;
  };
  std::vector<MapObject> list;
  std::vector<Ahead> ahead;
};

MapObjects& mapObjectsOf(platform::Engine& engine) { return engine.services().obtain<MapObjects>(); }

// Only the name counts, so templates with the same name draw on the same spares.
std::size_t kindOf(const platform::Template& icon) { return std::hash<std::string>{}(icon.name); }

// A copy of `icon` made ahead, shown again; null when there is none.
platform::Image* takeAhead(platform::Engine& engine, const platform::Template& icon) {
  std::vector<MapObjects::Ahead>& ahead = mapObjectsOf(engine).ahead;
  const std::size_t kind = kindOf(icon);
  for (auto it = ahead.begin(); it != ahead.end(); ++it) {
    if (it->kind != kind) continue;
    // Read before the erase, which invalidates `it`.
    platform::Image* image = it->icon.get();
    // The entry goes whether or not its icon still lives, so a spare is handed out once, and the
    // retry below must end because each round shortens the list.
    ahead.erase(it);
    if (!image) return takeAhead(engine, icon);  // one destroyed meanwhile is skipped
    image->gameObject().setActive(true);
    return image;
  }
  return nullptr;
}

void destroyIcon(const MapObject& entry) {
  platform::Image* icon = entry.icon.get();
  if (!icon) return;
  GameObject& o = icon->gameObject();
  o.setActive(false);
  o.engine().destroy(o);
}

}  // namespace

std::vector<MapObject>& MiniMapController::mapObjects() {
  return platform::Engine::current().services().obtain<MapObjects>().list;
}

void MiniMapController::RegisterMapObject(GameObject& o, const platform::Template& icon) {
  if (!icon) return;
  platform::Engine& engine = o.engine();
  platform::Image* image = takeAhead(engine, icon);
  if (!image) {
    MiniMapController* map = newest.get();
    GameObject& copy = engine.instantiate(icon, map ? &map->transform() : nullptr);
    image = copy.getComponent<platform::Image>();
    if (!image) {
      engine.destroy(copy);
      return;
    }
  }
  // There is no check for an earlier entry: an object registered twice has two icons, and
  // RemoveMapObject takes both away.
  mapObjects().push_back({image, &o});
}

void MiniMapController::MakeIconAhead(platform::Engine& engine, const platform::Template& icon) {
  if (!icon) return;
  MiniMapController* map = newest.get();
  GameObject& copy = engine.instantiate(icon, map ? &map->transform() : nullptr);
  auto* image = copy.getComponent<platform::Image>();
  if (!image) {
    engine.destroy(copy);
    return;
  }
  copy.setActive(false);
  mapObjectsOf(engine).ahead.push_back({kindOf(icon), image});
}

void MiniMapController::RemoveMapObject(const GameObject& o) {
  // Entries whose owner has already gone go too.
  std::erase_if(mapObjects(), [&o](const MapObject& entry) {
    // With entries for A, a destroyed owner and B, removing A drops the first two and keeps B.
    const GameObject* owner = entry.owner.get();
    if (owner && owner != &o) return false;
    destroyIcon(entry);
    return true;
  });
}

void MiniMapController::DrawMapIcons() {
  const platform::Camera* camera = mapCamera.get();
  const auto* rect = gameObject().getComponent<platform::RectTransform>();
  if (!camera || !rect) return;
  // Lower-left, upper-left, upper-right, lower-right, in canvas world space (y up).
  const std::array<Vector2, 4> c = rect->worldCorners();
  const float w = c[2].x - c[0].x;
  const float h = c[1].y - c[0].y;
  platform::Transform& map = transform();
  for (const MapObject& entry : mapObjects()) {
    platform::Image* icon = entry.icon.get();
    const GameObject* owner = entry.owner.get();
    if (!icon || !owner) continue;
    // The viewport point (0..1 across the view, y up) where the map camera sees the owner.
    const Vector3 s = camera->worldToScreenPoint(owner->transform().position(), 1.0f, 1.0f);
    // The projection onto a 1 by 1 screen has y growing downward, so y is flipped for the canvas:
    // 0.2 from the top becomes 0.8 from the bottom.
    const float vx = s.x;
    const float vy = 1.0f - s.y;
    // Adopts an icon that was made while no map existed or that sits under another parent.
    if (icon->transform().parent() != &map) icon->transform().setParent(&map, true);
    // For a rectangle from x 100 to 300, vx 0.25 gives 150, while vx 1.4 gives 380 and is held at
    // 300.
    const float x = std::clamp(vx * w + c[0].x, c[0].x, c[2].x);
    const float y = std::clamp(vy * h + c[0].y, c[0].y, c[1].y);
    if (auto* at = icon->gameObject().getComponent<platform::RectTransform>()) at->setWorldPosition({x, y, 0.0f});
  }
}

void MiniMapController::SetPlayer() {
  const FollowPlayerCam* follower = FollowPlayerCam::instance.get();
  playerPos = follower ? follower->player : platform::Ref<platform::Transform>();
}

void MiniMapController::awake() { newest = this; }

void MiniMapController::start() {
  // Deferred rather than called directly, so a FollowPlayerCam that wakes a little later is still
  // found.
  invoke("SetPlayer", 0.0f, [this] { SetPlayer(); });
}

void MiniMapController::update() {
  // playerPos is only a switch here, as the map camera decides the positions; once it is empty the
  // icons stay where they were last put.
  if (playerPos) DrawMapIcons();
}

void MiniMapController::onDestroy() {
  // A controller made later may have taken the slot, and must not be cleared by an older one going
  // away.
  if (newest.get() == this) newest.reset();
}
