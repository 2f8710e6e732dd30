#include "scenes/FoodTemplates.h"

#include <array>
#include <memory>
#include <string_view>

#include "arena/Food.h"
#include "arena/FoodManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Sprite;
using platform::SpriteFactory;
using platform::Template;

namespace {

constexpr float kPooledFoodValue = 3.0f;
constexpr int kSpritePixels = 32;
// Pixels per world unit of the pellet sprites at unit scale: a 32-pixel body is 0.14 across, so
// about 2 world units on a pellet of scale 12..16 (a snake head is about 9 across).
constexpr float kPelletPixelsPerUnit = 230.0f;
constexpr float kVolumeRadius = 0.08f;  // local: about 1.1 world units at scale 14
constexpr int kGlowSortingOrder = -3;   // pellets draw under every snake
constexpr int kBodySortingOrder = -2;

enum class PelletShape { Disc, Ring, Shard, Spark };

struct PelletLook {
  const char* name;
  PelletShape shape;
  Color color;
  float scale;       // local scale of the template (permanent pellets are sized by the manager)
  float glowRadius;  // local radius of the soft glow
};

constexpr PelletLook kPermanentLook{"Food", PelletShape::Disc, Color::white(), 1.0f, 0.18f};
constexpr std::array<PelletLook, kDroppedFoodKinds> kDroppedLooks{{
    {"SpintFood0", PelletShape::Disc, Color::hex(0xFF9100), 11.0f, 0.18f},   // ember disc
    {"SpintFood1", PelletShape::Ring, Color::hex(0x18FFFF), 12.0f, 0.17f},   // ice ring
    {"SpintFood2", PelletShape::Shard, Color::hex(0xFF4FD8), 12.0f, 0.16f},  // pink shard
    {"SpintFood3", PelletShape::Spark, Color::hex(0xC6FF00), 10.0f, 0.26f},  // lime spark, wide halo
}};

std::shared_ptr<Sprite> bodySprite(PelletShape shape) {
  std::shared_ptr<Sprite> base;
  switch (shape) {
    case PelletShape::Disc: base = SpriteFactory::circle(kSpritePixels); break;
    case PelletShape::Ring: base = SpriteFactory::ring(kSpritePixels, kSpritePixels / 4); break;
    case PelletShape::Shard: base = SpriteFactory::triangle(kSpritePixels, kSpritePixels); break;
    case PelletShape::Spark: base = SpriteFactory::circle(kSpritePixels / 2); break;
  }
  if (!base) return nullptr;
  // The factory's sprites are shared by the interface: size ours through a copy (same texture).
  auto sized = std::make_shared<Sprite>(*base);
  sized->pixelsPerUnit = kPelletPixelsPerUnit;
  return sized;
}

// One sprite per shape for every pellet of the process.
const std::shared_ptr<Sprite>& cachedBodySprite(PelletShape shape) {
  static std::array<std::shared_ptr<Sprite>, 4> sprites{bodySprite(PelletShape::Disc), bodySprite(PelletShape::Ring),
                                                        bodySprite(PelletShape::Shard), bodySprite(PelletShape::Spark)};
  return sprites[static_cast<std::size_t>(shape)];
}

GameObject& buildPellet(Engine& e, const PelletLook& look, bool pooled) {
  GameObject& root = e.createObject(look.name);
  root.setTag("Food");
  root.transform().setLocalScale({look.scale, look.scale, look.scale});

  auto& body = root.addComponent<platform::SpriteRenderer>();
  body.sprite = cachedBodySprite(look.shape);
  body.setBoundsRadius(0.5f * static_cast<float>(kSpritePixels) / kPelletPixelsPerUnit);
  body.sortingOrder = kBodySortingOrder;

  auto& volume = root.addComponent<platform::SphereCollider>();
  volume.setRadius(kVolumeRadius);
  volume.hasBody = false;  // heads detect pellets; resting pellets cost nothing

  GameObject& glowObject = e.createObject("Glow", &root.transform());
  auto& glow = glowObject.addComponent<platform::SpriteRenderer>();
  glow.additive = true;  // null sprite: the engine's soft round glow
  glow.setBoundsRadius(look.glowRadius);
  glow.sortingOrder = kGlowSortingOrder;
  body.setHalo(&glow);

  auto& food = root.addComponent<Food>();
  food.spriteRenderer = &body;
  food.GlowspriteRenderer = &glow;
  // Pooled kinds carry the pooled values themselves, so copies made by growth behave alike.
  food.isDestroyable = pooled;
  food.foodValue = kPooledFoodValue;
  food.SetColor(look.color);
  return root;
}

std::string checkSettings(Engine& engine, PoolingSystem& pool, FoodManager& manager) {
  std::string problem = manager.validate(engine);
  if (!problem.empty()) return problem;
  const std::array<std::string_view, kDroppedFoodKinds> names{FoodManager::foodType0, FoodManager::foodType1,
                                                              FoodManager::foodType2, FoodManager::foodType3};
  PoolingSystem::Requirements required;
  required.kindNames = names;
  required.itemCheck = [](const GameObject& copy) { return copy.getComponent<Food>() != nullptr; };
  required.itemCheckName = "Food";
  return pool.validate(engine, required);
}

}  // namespace

std::vector<Color> foodPalette() {
  return {Color::hex(0xFF3B3B), Color::hex(0xFF9F1C), Color::hex(0xFFE03B), Color::hex(0x7CFF4F), Color::hex(0x2BFFB8),
          Color::hex(0x29D8FF), Color::hex(0x4F7BFF), Color::hex(0xB14FFF), Color::hex(0xFF4FD8), Color::hex(0xF2F2FF)};
}

Template foodPelletTemplate() {
  return Template{kPermanentLook.name, [](Engine& e) -> GameObject& { return buildPellet(e, kPermanentLook, false); }};
}

Template droppedFoodTemplate(int kind) {
  const PelletLook& look = kDroppedLooks[static_cast<std::size_t>(kind < 0 ? 0 : kind % kDroppedFoodKinds)];
  return Template{look.name, [&look](Engine& e) -> GameObject& { return buildPellet(e, look, true); }};
}

std::vector<PoolingSystem::PoolingItem> droppedFoodKinds(std::int32_t amount) {
  std::vector<PoolingSystem::PoolingItem> kinds;
  kinds.reserve(kDroppedFoodKinds);
  for (int k = 0; k < kDroppedFoodKinds; ++k)
    kinds.push_back({droppedFoodTemplate(k), amount, kDroppedLooks[static_cast<std::size_t>(k)].name});
  return kinds;
}

FoodArena buildFoodArena(Engine& engine, const FoodSceneSettings& settings, std::string* error) {
  engine.beginBuild();
  GameObject& poolObject = engine.createObject("PoolingSystem");
  auto& pool = poolObject.addComponent<PoolingSystem>();
  pool.poolingItems = settings.poolKinds;
  pool.poolExpand = settings.poolExpand;
  pool.defaultPoolAmount = settings.defaultPoolAmount;
  pool.prepareStartCopy = [](GameObject& copy) {
    Food* food = copy.getComponent<Food>();
    if (!food) return;
    food->isDestroyable = true;
    food->foodValue = kPooledFoodValue;
    if (platform::SpriteRenderer* glow = food->GlowspriteRenderer.get()) glow->gameObject().setActive(true);
  };

  GameObject& managerObject = engine.createObject("FoodManager");
  auto& manager = managerObject.addComponent<FoodManager>();
  manager.foodQuantity = settings.foodQuantity;
  manager.staticFoodMinSize = settings.staticFoodMinSize;
  manager.staticFoodMaxSize = settings.staticFoodMaxSize;
  manager.foodTemplate = settings.pelletTemplate;
  manager.foodColorRandomList = settings.palette;

  const std::string problem = checkSettings(engine, pool, manager);
  if (!problem.empty()) {
    // Gone before their awake runs: no instance is registered, nothing starts.
    engine.destroyImmediate(managerObject);
    engine.destroyImmediate(poolObject);
    engine.endBuild();
    platform::logError("food scene: %s", problem.c_str());
    if (error) *error = problem;
    return {};
  }
  engine.endBuild();
  if (error) error->clear();
  return {&pool, &manager};
}
