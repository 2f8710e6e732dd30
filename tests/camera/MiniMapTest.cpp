// The minimap: icons where the map camera sees their objects, pushed to the rectangle's edge
// when outside its view; objects join when first active and leave when disabled or destroyed.
#include <gtest/gtest.h>

#include "camera/FollowPlayerCam.h"
#include "camera/MakeMapObject.h"
#include "camera/MiniMapController.h"
#include "camera/Minimap.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "scenes/GameModules.h"
#include "support/UiTestScene.h"

using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

namespace {

// A 200 x 100 map at the canvas centre (a 1280 x 720 screen: canvas world = pixels) over a camera
// 100 units up with a 90-degree field of view and the map's aspect: it sees x in [-200, 200] and
// z in [-100, 100] of the floor.
struct MapWorld {
  GameEngine engine;
  MiniMapController* map = nullptr;
  GameObject* player = nullptr;

  // The map shows 400 units of floor on 200 pixels, so one unit is half a pixel: from a height of
  // 100 the 45-degree half angle reaches 100 units along z, and the aspect of 2 makes that 200
  // along x. An object at x = 100 therefore belongs 50 pixels right of the centre.
  MapWorld() {
    platform::Canvas& canvas = uitest::makeCanvas(engine, 1280, 720, 1.0f);
    GameObject& rect = uitest::makeWidget(engine, "MapRect", canvas.transform(),
                                          {.size = {200, 100}, .position = {300, 100}});
    map = &rect.addComponent<MiniMapController>();
    GameObject& eye = engine.createObject("MapCamera");
    eye.transform().setPositionAndRotation({0, 100, 0}, platform::Quaternion::euler(90, 0, 0));
    auto& camera = eye.addComponent<platform::Camera>();
    camera.fieldOfView = 90.0f;
    camera.aspect = 2.0f;
    // Icons are still expected with the component off, so the map may rely only on the camera's
    // placement, field of view and aspect, not on its being enabled.
    camera.setEnabled(false);
    map->mapCamera = &camera;
    player = &engine.createObject("Player");
    auto& follower = engine.createObject("PlayerMarker").addComponent<FollowPlayerCam>();
    follower.player = &player->transform();
  }

  static platform::Template icon() {
    return {"Icon", [](platform::Engine& e) -> GameObject& {
              GameObject& o = e.createObject("Icon");
              o.addComponent<platform::RectTransform>().sizeDelta = {8, 8};
              o.addComponent<platform::Image>();
              return o;
            }};
  }
  // The image is assigned after the component is added, so registration has to wait for the first
  // activation in a frame. Until runFrames has been called, do not expect the returned object in
  // mapObjects().
  GameObject& tracked(Vector3 at) {
    GameObject& o = engine.createObject("Tracked");
    o.transform().setPosition(at);
    o.addComponent<MakeMapObject>().image = icon();
    return o;
  }
  // The centre of the map in canvas world space.
  Vector2 centre() const {
    const auto c = map->gameObject().getComponent<platform::RectTransform>()->worldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[1].y) * 0.5f};
  }
  static Vector3 iconAt(const MapObject& m) {
    return m.icon->gameObject().getComponent<platform::RectTransform>()->worldPosition();
  }
};

TEST(MiniMapTest, IconsLandWhereTheMapCameraSeesTheirObjectsAndStickToTheEdgeOutside) {
  struct Case {
    const char* what;
    Vector3 world;
    Vector2 offset;  // from the map's centre, canvas pixels
  };
  // Each axis is limited by itself. For (-1000, 800) the half-pixel scale gives (-500, 400), cut
  // to (-100, 50); for (260, -50) it gives (130, -25), where x is cut to 100 and y stays as
  // projected.
  const Case cases[] = {
      {"the centre of the view", {0, 0, 0}, {0, 0}},
      {"halfway to the right edge", {100, 0, 0}, {50, 0}},
      {"near the top edge (+z is up on the map)", {0, 0, 90}, {0, 45}},
      {"far to the left and above", {-1000, 0, 800}, {-100, 50}},
      {"beyond the lower right corner", {5000, 0, -5000}, {100, -50}},
      {"just outside on the right", {260, 0, -50}, {100, -25}},
  };
  MapWorld w;
  // Creation order matters: the loop below pairs mapObjects()[i] with cases[i], so registration
  // must keep the order in which the objects were made.
  for (const Case& c : cases) w.tracked(c.world);
  w.engine.runFrames(3);  // registration at the first activation, the player found a frame later
  ASSERT_EQ(MiniMapController::mapObjects().size(), std::size(cases));
  const Vector2 mid = w.centre();
  EXPECT_NEAR(mid.x, 640 + 300, 1e-3f);
  EXPECT_NEAR(mid.y, 360 + 100, 1e-3f);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const MapObject& m = MiniMapController::mapObjects()[i];
    EXPECT_EQ(m.icon->transform().parent(), &w.map->transform()) << "drawn inside the map";
    const Vector3 at = MapWorld::iconAt(m);
    EXPECT_NEAR(at.x, mid.x + cases[i].offset.x, 0.05f);
    EXPECT_NEAR(at.y, mid.y + cases[i].offset.y, 0.05f);
  }

  // Icons follow their objects.
  GameObject& first = *MiniMapController::mapObjects()[0].owner;
  // At half a pixel per unit, x = -200 is exactly the left edge of the view. One frame is enough
  // now because the player has already been found.
  first.transform().setPosition({-200, 0, 0});
  w.engine.runFrames(1);
  EXPECT_NEAR(MapWorld::iconAt(MiniMapController::mapObjects()[0]).x, mid.x - 100, 0.05f);
}

TEST(MiniMapTest, NoIconIsPlacedUntilThePlayerReferenceIsFound) {
  MapWorld w;
  FollowPlayerCam::instance.reset();  // no follower instance: the map never finds a player
  GameObject& o = w.tracked({100, 0, 0});
  (void)o;
  w.engine.runFrames(5);
  // The object is registered and has an icon all the same; only the placing waits for the player.
  // Had it been placed, the icon would sit 50 pixels right of the centre.
  ASSERT_EQ(MiniMapController::mapObjects().size(), 1u);
  EXPECT_FALSE(w.map->playerPos);
  const Vector3 at = MapWorld::iconAt(MiniMapController::mapObjects()[0]);
  EXPECT_NEAR(at.x, w.centre().x, 1e-3f) << "left where it was made";
}

TEST(MiniMapTest, DisablingRemovesTheIconAtOnceAndEnablingDoesNotBringItBack) {
  MapWorld w;
  GameObject& a = w.tracked({10, 0, 0});
  GameObject& b = w.tracked({20, 0, 0});
  w.engine.runFrames(2);
  ASSERT_EQ(MiniMapController::mapObjects().size(), 2u);
  // A reference of the test's own, since the map's entry disappears on removal. It turns false
  // once the image is destroyed, which tells hiding at once from destruction at the end of the
  // frame.
  platform::Ref<platform::Image> iconA = MiniMapController::mapObjects()[0].icon;

  a.setActive(false);
  ASSERT_EQ(MiniMapController::mapObjects().size(), 1u);
  EXPECT_EQ(MiniMapController::mapObjects()[0].owner.get(), &b) << "the others keep their order";
  ASSERT_TRUE(iconA);
  EXPECT_FALSE(iconA->gameObject().activeSelf()) << "off the map at once";
  w.engine.runFrames(1);
  EXPECT_FALSE(iconA) << "and gone at the end of the frame";

  // Only the first activation registers, so the one entry left is still that of b.
  a.setActive(true);
  w.engine.runFrames(2);
  EXPECT_EQ(MiniMapController::mapObjects().size(), 1u);

  w.engine.destroy(b);
  w.engine.runFrames(1);
  EXPECT_TRUE(MiniMapController::mapObjects().empty());
}

TEST(MiniMapTest, AnObjectRegisteredTwiceHasTwoIconsAndLosesBoth) {
  MapWorld w;
  GameObject& o = w.tracked({0, 0, 0});
  w.engine.runFrames(1);
  // The component has registered o in the first frame; this second call adds another entry with
  // the same owner, as duplicates are not merged.
  MiniMapController::RegisterMapObject(o, MapWorld::icon());
  ASSERT_EQ(MiniMapController::mapObjects().size(), 2u);
  EXPECT_NE(MiniMapController::mapObjects()[0].icon.get(), MiniMapController::mapObjects()[1].icon.get());
  // Both entries stand next to each other, so the removal must take every match and not skip the
  // neighbour after erasing one.
  MiniMapController::RemoveMapObject(o);
  EXPECT_TRUE(MiniMapController::mapObjects().empty());
}

TEST(MiniMapTest, TheMapFollowerSitsAboveThePlayerTurnedWithItsHeading) {
  GameEngine engine;
  GameObject& player = engine.createObject("Player");
  player.transform().setPositionAndRotation({30, 2, -40}, platform::Quaternion::euler(0, 135, 0));
  GameObject& eye = engine.createObject("MapCamera");
  eye.transform().setPosition({0, 300, 0});
  eye.addComponent<Minimap>().player = &player.transform();
  engine.runFrames(1);
  // x and z come from the player, while the height stays the camera's own: 300, not 302 for a
  // player at y = 2. The rotation is a pitch of 90, straight down, with the player's yaw of 135,
  // although the eye began unrotated.
  const Vector3 p = eye.transform().position();
  EXPECT_NEAR(p.x, 30, 1e-4f);
  EXPECT_NEAR(p.y, 300, 1e-4f);
  EXPECT_NEAR(p.z, -40, 1e-4f);
  EXPECT_TRUE(eye.transform().rotation() == platform::Quaternion::euler(90, 135, 0));
}

}  // namespace
