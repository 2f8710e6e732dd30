/*
 * Assembles the world behind the menus from plain game objects: ball snakes, food pellets,
 * obstacle volumes and a camera looking down. A snake is laid out completely at build time, head
 * first and then pieces in a straight line behind it, and its components are linked to each other
 * here. The camera builder takes such a snake, so the snake is built first when one is to be
 * followed. Sorting orders are shared across the builders: rings lie lowest, then pellet glows,
 * pellets and finally snakes.
 */
#include "scenes/ShowcaseWorld.h"

#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"
#include "scenes/FoodTemplates.h"
#include "showcase/AIDummy.h"
#include "showcase/CameraManagerDummy.h"
#include "showcase/PieceDummy.h"
#include "showcase/snakeDummy.h"
#include "showcase/snakeHeadDummy.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr int kTaper = 6;           // tail pieces that narrow
constexpr float kTailWidth = 0.6f;  // the last piece's width
constexpr float kGlowAlpha = 0.0f;  // fades in with the sprint
const Color kGlow = Color::hex(0x9FF3FF);
constexpr std::array<float, 3> kFoodSizes{0.9f, 1.2f, 1.5f};

// Puts the ball on a child object of its own, so the parent keeps the volume and behaviour while
// the child carries only the picture. The material is shared, not copied, between the balls that
// use it.
platform::MeshRenderer& ballModel(Engine& e, const char* name, GameObject& parent, float radius, int order,
                                  const std::shared_ptr<platform::Material>& material) {
  GameObject& model = e.createObject(name, &parent.transform());
  auto& mesh = model.addComponent<platform::MeshRenderer>();
  mesh.setBoundsRadius(radius);
  mesh.sortingOrder = order;
  mesh.material = material;
  return mesh;
}

}  // namespace

snakeDummy& buildShowcaseSnake(Engine& e, const char* name, const ShowcaseSnakeSettings& s) {
  // Everything up to endBuild belongs to one build, including pieces that have no parent. The two
  // calls must stay paired, so a new early return in between would have to close the build too.
  e.beginBuild();
  GameObject& root = e.createObject(name);
  root.transform().setLocalScale({s.rootScale, s.rootScale, s.rootScale});
  const Quaternion facing = Quaternion::euler(0.0f, s.heading, 0.0f);
  // Unit vector from the head toward the tail. A heading of 0 gives (0, 0, -1); a heading of 180
  // gives (0, 0, 1).
  const Vector3 back = facing * Vector3(0.0f, 0.0f, -1.0f);
  const int n = s.segments;

  GameObject& headObj = e.createObject("snakeHead", &root.transform());
  headObj.setTag("SnakeHead");
  headObj.transform().setPositionAndRotation(s.head, facing);
  headObj.transform().setLocalScale({s.referenceScale, s.referenceScale, s.referenceScale});
  auto& headVolume = headObj.addComponent<platform::SphereCollider>();
  // The touch volume is smaller than the visible ball: a model radius of 1.8 gives 1.44, so two
  // balls overlap a little on screen before their volumes meet.
  headVolume.setRadius(s.modelRadius * 0.8f);
  headVolume.hasBody = true;
  auto& head = headObj.addComponent<snakeHeadDummy>();
  // Draw order falls from head to tail. With 30 segments the head gets 32, its glow 31, the first
  // piece 29 and the last 0, so each ball covers the one behind it.
  const platform::MeshRenderer& headMesh = ballModel(e, "snakeHeadObj", headObj, s.modelRadius, n + 2, s.head1);
  GameObject& glowObj = e.createObject("glow", &headObj.transform());
  auto& glow = glowObj.addComponent<platform::SpriteRenderer>();
  glow.additive = true;
  glow.setBoundsRadius(s.modelRadius * 2.2f);
  // Starts fully transparent; only the colour is set here, and the head receives the glow below.
  glow.tint = kGlow.withAlpha(kGlowAlpha);
  glow.sortingOrder = n + 1;
  GameObject& sense = e.createObject("aiSense", &headObj.transform());
  auto& senseVolume = sense.addComponent<platform::SphereCollider>();
  senseVolume.setRadius(s.senseRadius);
  senseVolume.hasBody = true;
  auto& ai = sense.addComponent<AIDummy>();

  auto& snake = root.addComponent<snakeDummy>();
  snake.speed = s.speed;
  snake.referenceScale = s.referenceScale;
  snake.SnakeHead = &head;
  // The head takes index 0 of the list, so piece k ends up at index k.
  snake.snakePieces.emplace_back(&headObj.transform());
  // The links run both ways: the snake knows its head, and the head knows its snake, its sense
  // module and its visible parts.
  head.snakeParameters = &snake;
  head.IsPlayer = s.player;
  head.aimodule = &ai;
  head.glow = &glow;
  head.snakeHeadObj = &headMesh.gameObject();

  for (int k = 1; k <= n; ++k) {
    // Pieces are created without a parent, so the root's scale does not reach them. That is why
    // rootScale is multiplied into both their distance and their width below; dropping either
    // factor would leave the body out of proportion to the head.
    GameObject& piece = e.createObject("piece" + std::to_string(k));
    piece.setTag("Snake");
    // Distance from the head in world units: piece 4 with spacing 1 and a root scale of 0.5 lies 2
    // units behind.
    const float along = static_cast<float>(k) * s.spacing * s.rootScale;
    piece.transform().setPositionAndRotation(s.head + back * along, facing);
    // Runs from 0 to 1 over the last six pieces. With 30 segments, piece 24 gives 0 and full
    // width, piece 27 gives 0.5 and width 0.8, and piece 30 gives 1 and width 0.6. A snake with
    // fewer than six segments narrows from its first piece on.
    const float tail = platform::clamp01(static_cast<float>(k - (n - kTaper)) / static_cast<float>(kTaper));
    const float width = s.referenceScale * (1.0f - (1.0f - kTailWidth) * tail);
    piece.transform().setLocalScale({width * s.rootScale, width * s.rootScale, width * s.rootScale});
    auto& volume = piece.addComponent<platform::SphereCollider>();
    volume.setRadius(s.modelRadius * 0.8f);
    ballModel(e, "snakeBody", piece, s.modelRadius, n - k, k % 2 == 1 ? s.body2 : s.head1);
    piece.addComponent<PieceDummy>();
    snake.snakePieces.emplace_back(&piece.transform());
  }
  e.endBuild();
  return snake;
}

void buildShowcaseFood(Engine& e, int count, float minX, float maxX, float minZ, float maxZ) {
  const std::vector<Color> palette = foodPalette();
  // A copy of the factory's sprite, so changing its pixels per unit leaves the original alone. All
  // pellets of this call then share the one copy.
  auto dot = std::make_shared<platform::Sprite>(*platform::SpriteFactory::circle(32));
  dot->pixelsPerUnit = 32.0f;  // one unit across
  GameObject& group = e.createObject("ShowcaseFood");
  for (int i = 0; i < count; ++i) {
    GameObject& pellet = e.createObject("Food", &group.transform());
    pellet.setTag("Food");
    pellet.transform().setPosition({platform::Random::range(minX, maxX), 0.0f, platform::Random::range(minZ, maxZ)});
    // Every colour as often as the next, one size per colour, spread over the field: each look
    // is painted once and soon seen, so the field is warm within a minute.
    const std::size_t k = static_cast<std::size_t>(i) % palette.size();
    // Sizes repeat every three colours: colour 4 takes entry 1, which is 1.2.
    const float size = kFoodSizes[k % kFoodSizes.size()];
    pellet.transform().setLocalScale({size, size, size});
    const Color c = palette[k];
    auto& body = pellet.addComponent<platform::SpriteRenderer>();
    body.sprite = dot;
    body.tint = c;
    body.setBoundsRadius(0.5f);
    body.sortingOrder = -1;
    auto& volume = pellet.addComponent<platform::SphereCollider>();
    // Slightly wider than the drawn disc of 0.5, and scaled with the pellet: at size 1.5 the
    // volume reaches 0.9 and the disc 0.75.
    volume.setRadius(0.6f);
    GameObject& glowObj = e.createObject("Glow", &pellet.transform());
    auto& glow = glowObj.addComponent<platform::SpriteRenderer>();
    glow.additive = true;
    glow.tint = c.withAlpha(0.7f);
    glow.setBoundsRadius(1.4f);
    // One below the pellet's -1, so the glow stays behind the disc, and both stay under the
    // snakes, whose orders start at 0.
    glow.sortingOrder = -2;
  }
}

GameObject& buildObstacle(Engine& e, Vector3 at, float radius) {
  GameObject& o = e.createObject("Obstacle");
  o.setTag("Obstacle");
  o.transform().setPosition(at);
  o.addComponent<platform::SphereCollider>().setRadius(radius);
  auto& ring = o.addComponent<platform::SpriteRenderer>();
  ring.sprite = platform::SpriteFactory::ring(256, 10);
  // Copied before it is resized, because the scale below belongs to this obstacle's radius alone.
  ring.sprite = std::make_shared<platform::Sprite>(*ring.sprite);
  // Fits the 256 pixel picture to the volume's diameter: a radius of 8 gives 16 pixels per unit,
  // so the ring is 16 units across. The radius must be above zero.
  ring.sprite->pixelsPerUnit = 256.0f / (2.0f * radius);
  ring.tint = Color::hex(0x4CC9F0, 0.35f);
  ring.additive = true;
  ring.setBoundsRadius(radius);
  ring.sortingOrder = -3;
  return o;
}

GameObject& buildMirrorWall(Engine& e, Vector3 at, Vector3 size) {
  GameObject& o = e.createObject("Obstacle2");
  o.setTag("Obstacle2");
  o.transform().setPosition(at);
  o.addComponent<platform::BoxCollider>().setSize(size);
  return o;
}

CameraManagerDummy& buildShowcaseCamera(Engine& e, snakeDummy* follow, const ShowcaseCameraSettings& s) {
  // A missing snake and a snake without a head are treated alike: the camera then starts over the
  // origin.
  const snakeHeadDummy* head = follow ? follow->SnakeHead.get() : nullptr;
  const Vector3 at = head ? head->transform().position() - Vector3(0.0f, 0.0f, CameraManagerDummy::kBehind)
                          : Vector3::zero();
  GameObject& o = e.createObject("Main Camera");
  o.setTag("MainCamera");
  // Only x and z come from the followed head; the height is the setting's. The pitch of 90 degrees
  // turns the view straight down.
  o.transform().setPositionAndRotation({at.x, s.height, at.z}, Quaternion::euler(90.0f, 0.0f, 0.0f));
  auto& camera = o.addComponent<platform::Camera>();
  camera.isMain = true;
  camera.fieldOfView = s.fieldOfView;
  auto& follower = o.addComponent<CameraManagerDummy>();
  // May be null, when there is no snake to follow.
  follower.playerSnake = follow;
  return follower;
}
