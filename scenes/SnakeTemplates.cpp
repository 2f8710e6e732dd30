/*
 * Describes match snakes as templates: closures that build a fresh head, sense volume and set of
 * linked components at each instantiation. Body segments are not created with the snake; the Snake
 * component receives templates for them instead. The same file owns the skin colours, which it
 * turns into materials for a match or hands out as plain colours. Data flows from
 * SnakeTemplateSettings through the template functions into the closures, and spawnSnake runs the
 * whole chain in one call.
 */
#include "scenes/SnakeTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "arena/AI.h"
#include "camera/MakeMapObject.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "snake/Piece.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeVisibleCodeMover.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Template;
using platform::Vector3;

namespace {

constexpr int kPlayerSortingOrder = 1;  // the player's body draws over computer snakes
constexpr int kUiLayer = 5;

struct SkinPair {
  std::uint32_t band;  // even segments
  std::uint32_t head;  // odd segments and the head
};
// A row's position is its skin number, so reordering rows changes what a stored number looks like.
// The count is fixed by kSnakeSkinCount: an extra row does not compile, but a missing one is
// silently filled with zeros, a black pair.
constexpr std::array<SkinPair, kSnakeSkinCount> kSkins{{
    {0xFF8A00, 0xFFD23F},  // amber / sun
    {0x1E88E5, 0x6EE7FF},  // ocean / ice
    {0x2E7D32, 0xA5E65A},  // forest / lime
    {0xD32F2F, 0xF5F5F5},  // red / white
    {0x7B1FA2, 0xF06292},  // violet / pink
    {0x00897B, 0x1A237E},  // teal / navy
    {0xC9A227, 0x6D4C41},  // gold / bark
    {0xE91E63, 0x9C27B0},  // magenta / purple
    {0x4FC3F7, 0xFFFFFF},  // sky / cloud
    {0x212121, 0xFF1744},  // coal / ember
    {0x69F0AE, 0x00C853},  // mint / emerald
    {0xFF7043, 0xFFCCBC},  // coral / peach
    {0x3949AB, 0xB39DDB},  // indigo / lavender
    {0xC6FF00, 0xFFEA00},  // acid / lemon
    {0xB71C1C, 0x000000},  // crimson / black
}};

// Glossy: the pattern colour is a highlight of the main colour; a faint rim glow.
std::shared_ptr<platform::Material> glossy(const std::string& name, Color c, platform::MaterialPattern pattern) {
  // The highlight goes 55 percent of the way to white: a channel at 0 becomes 0.55 and a full one
  // stays at 1, so even the black head colour gets a visible grey pattern.
  auto m = platform::Material::make(name, c, Color::lerp(c, Color::white(), 0.55f), pattern);
  m->glow = 0.15f;
  return m;
}

float defaultTurnRate(const SnakeTemplateSettings& s) {
  if (s.rotatingSpeed > 0.0f) return s.rotatingSpeed;
  return s.player ? 3.3f - 2500.0f / 1200.0f : 3.2f - 2500.0f / 1200.0f;
}

// Shared by the first segment and all later ones, which differ only in the volume radius passed
// in. The picture sits on a child, and Piece keeps a pointer to that child.
GameObject& buildSegment(Engine& e, const SnakeTemplateSettings& s, float volumeRadius) {
  GameObject& piece = e.createObject("piece");
  piece.setTag("Snake");
  auto& volume = piece.addComponent<platform::SphereCollider>();
  volume.setRadius(volumeRadius);
  volume.hasBody = false;
  GameObject& body = e.createObject("snakeBody", &piece.transform());
  auto& mesh = body.addComponent<platform::MeshRenderer>();
  mesh.setBoundsRadius(s.modelRadius);
  mesh.sortingOrder = s.player ? kPlayerSortingOrder : 0;
  body.addComponent<SnakeVisibleCodeMover>();
  auto& p = piece.addComponent<Piece>();
  p.snakeBody = &body;
  return piece;
}

}  // namespace

void registerSnakeLayers() { platform::Layers::setName(kPlayerSnakeLayer, "snake1"); }

// Both lists grow together, so band[k] and head[k] belong to the same skin. Their materials are
// named by number, for example "skin0a" and "skin0b".
SnakeSkinMaterials snakeSkinMaterials(platform::MaterialPattern pattern) {
  SnakeSkinMaterials skins;
  for (std::size_t k = 0; k < kSkins.size(); ++k) {
    skins.band.push_back(glossy("skin" + std::to_string(k) + "a", Color::hex(kSkins[k].band), pattern));
    skins.head.push_back(glossy("skin" + std::to_string(k) + "b", Color::hex(kSkins[k].head), pattern));
  }
  return skins;
}

// Replaces both of the manager's lists at once, which keeps them the same length and indexed
// alike. The fresh lists are moved in, as nothing else uses them.
void installSnakeSkins(SnakeMatch& manager) {
  SnakeSkinMaterials skins = snakeSkinMaterials();
  manager.snakeMaterials = std::move(skins.band);
  manager.snakeMaterials2 = std::move(skins.head);
}

std::pair<Color, Color> snakeSkinColours(int skin) {
  // The remainder of a negative number is negative in C++, so the count is added and the remainder
  // taken again: -1 becomes 14. The second remainder brings 15, which 0 would otherwise give, back
  // to 0.
  const std::size_t k = static_cast<std::size_t>(((skin % kSnakeSkinCount) + kSnakeSkinCount) % kSnakeSkinCount);
  return {Color::hex(kSkins[k].band), Color::hex(kSkins[k].head)};
}

Template snakeFirstSegmentTemplate(const SnakeTemplateSettings& settings) {
  // Captures the settings by value, since the template may be run long after the caller's object
  // is gone.
  return Template{"snakeFirstPiece", [settings](Engine& e) -> GameObject& {
                    return buildSegment(e, settings, settings.firstSegmentVolumeRadius);
                  }};
}

Template snakeSegmentTemplate(const SnakeTemplateSettings& settings) {
  return Template{settings.player ? "snakePartPlayer" : "snakePart", [settings](Engine& e) -> GameObject& {
                    return buildSegment(e, settings, settings.segmentVolumeRadius);
                  }};
}

Template snakeTemplate(const SnakeTemplateSettings& settings) {
  Template first = snakeFirstSegmentTemplate(settings);
  // Each snake carries a segment template of both kinds, whatever it is itself, so the player flag
  // is forced each way in a copy. The first segment's template keeps the flag as given.
  SnakeTemplateSettings computer = settings;
  computer.player = false;
  SnakeTemplateSettings player = settings;
  player.player = true;
  Template computerPart = snakeSegmentTemplate(computer);
  Template playerPart = snakeSegmentTemplate(player);
  // The three segment templates are made once, outside the closure, and copied into it; every
  // snake built from this template gets the same ones.
  return Template{settings.player ? "playerSnake" : "snake",
                  [settings, first, computerPart, playerPart](Engine& e) -> GameObject& {
                    registerSnakeLayers();
                    GameObject& root = e.createObject(settings.player ? "MyPlayer" : "snake");
                    if (settings.player) root.setLayer(kPlayerSnakeLayer);

                    GameObject& headObj = e.createObject("snakeHead", &root.transform());
                    headObj.setTag("SnakeHead");
                    const float s = settings.referenceScale;
                    headObj.transform().setLocalScale({s, s, s});
                    auto& headVolume = headObj.addComponent<platform::SphereCollider>();
                    headVolume.setRadius(settings.headVolumeRadius);
                    headVolume.hasBody = true;
                    auto& head = headObj.addComponent<SnakeHead>();

                    // Creation order gives the head's children the indexes 0 to 3 shown in the
                    // header's tree, so a new child belongs after these four.
                    GameObject& pivot = e.createObject("headPivot", &headObj.transform());
                    GameObject& model = e.createObject("snakeHeadObj", &pivot.transform());
                    auto& mesh = model.addComponent<platform::MeshRenderer>();
                    mesh.setBoundsRadius(settings.modelRadius);
                    // One above the snake's own body: 2 over 1 for the player, 1 over 0 for a
                    // computer snake. A computer head therefore shares order 1 with the player's
                    // body.
                    mesh.sortingOrder = settings.player ? kPlayerSortingOrder + 1 : 1;
                    model.addComponent<SnakeVisibleCodeMover>();

                    GameObject& attacking = e.createObject("attackingObj", &headObj.transform());
                    // One unit ahead in the head's own space, so it moves out as the head grows:
                    // at the default scale of 2.55 it is 2.55 world units in front.
                    attacking.transform().setLocalPosition({0.0f, 0.0f, 1.0f});
                    GameObject& mapIcon = e.createObject("miniMapIcon", &headObj.transform());
                    if (settings.player) mapIcon.setLayer(kUiLayer);
                    // The icon object exists on each snake, which keeps the child indexes the
                    // same; only the map component depends on the setting.
                    if (settings.mapIcon) mapIcon.addComponent<MakeMapObject>().image = settings.mapIcon;

                    GameObject& sense = e.createObject("aiSense", &headObj.transform());
                    auto& senseVolume = sense.addComponent<platform::SphereCollider>();
                    senseVolume.setRadius(settings.senseVolumeRadius);
                    senseVolume.hasBody = true;
                    auto& ai = sense.addComponent<AI>();
                    // The sense module needs the head it steers for, and the head gets the module
                    // in return just below.
                    ai.SnakeHead = &head;

                    head.IsPlayer = settings.player;
                    head.aimodule = &ai;
                    head.snakeHeadObj = &model;
                    head.attackingObj = &attacking;

                    // Added last: its late step then runs after the head's, on the head's new position.
                    auto& snake = root.addComponent<Snake>();
                    snake.speed = settings.speed;
                    snake.speedMultiplier = settings.sprintMultiplier;
                    snake.referenceScale = s;
                    snake.rotatingSpeed = defaultTurnRate(settings);
                    snake.isPlayer = settings.player;
                    // The template for the first segment is kept apart from the other two because
                    // its volume is smaller.
                    snake.snakeFirstPieceTemplate = first;
                    snake.snakePartTemplate = computerPart;
                    snake.snakePartPlayerTemplate = playerPart;
                    snake.SnakeHead = &head;
                    snake.aiModule = &ai;
                    // Closes the loop between head and snake; it can only be set here, once the
                    // Snake component exists.
                    head.snakeParameters = &snake;
                    return root;
                  }};
}

Snake& spawnSnake(Engine& engine, const SnakeTemplateSettings& settings, Vector3 position,
                  platform::Quaternion rotation) {
  // Builds a new template on every call, so changed settings take effect at once. The dereference
  // below relies on the template adding Snake to the very root it returns.
  GameObject& root = engine.instantiate(snakeTemplate(settings), position, rotation);
  return *root.getComponent<Snake>();
}
