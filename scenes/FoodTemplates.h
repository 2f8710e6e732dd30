#pragma once
// Food scene data: the permanent pellet, the four dropped-pellet kinds "SpintFood0".."SpintFood3"
// (each its own shape, colour and size), the pellet palette, and buildFoodArena(), which puts the
// pool and the food manager into a scene after checking them.
//
// Tree of a pellet:   "Food" / "SpintFoodN" (Food, passive sphere volume, body SpriteRenderer)  tag Food
//                       "Glow" (additive soft SpriteRenderer, larger, behind the body)
#include <cstdint>
#include <string>
#include <vector>

#include "arena/PoolingSystem.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/math/Color.h"

namespace platform {
class Engine;
}

class FoodManager;

inline constexpr int kDroppedFoodKinds = 4;

// The neon pellet colours (at least 8), alpha 1.
std::vector<platform::Color> foodPalette();
// A permanent pellet at unit scale, coloured white; the food manager sizes and colours each copy.
platform::Template foodPelletTemplate();
// Dropped pellet kind 0..3 ("SpintFood0".."SpintFood3"): sized, coloured, value 3, pooled, glowing.
platform::Template droppedFoodTemplate(int kind);
// The four pool kinds, `amount` copies each made at start.
std::vector<PoolingSystem::PoolingItem> droppedFoodKinds(std::int32_t amount);

struct FoodSceneSettings {
  std::int32_t foodQuantity = 1500;
  float staticFoodMinSize = 2.0f;
  float staticFoodMaxSize = 6.0f;
  std::vector<platform::Color> palette = foodPalette();
  platform::Template pelletTemplate = foodPelletTemplate();
  // Deaths in view drop up to two pellets per piece; a big snake has 200 pieces.
  std::vector<PoolingSystem::PoolingItem> poolKinds = droppedFoodKinds(100);
  bool poolExpand = true;
  std::int32_t defaultPoolAmount = 10;
};

struct FoodArena {
  platform::Ref<PoolingSystem> pool;
  platform::Ref<FoodManager> manager;
  [[nodiscard]] explicit operator bool() const noexcept {
    return static_cast<bool>(pool) && static_cast<bool>(manager);
  }
};

// Creates "PoolingSystem" and "FoodManager" (in this order) as top-level objects, inside a build
// bracket so their set-up waits for both. A bad configuration (empty palette, pellet template or
// pool kind whose copy has no Food, a missing "SpintFoodN" kind) is a scene-building error: it is
// logged, written to *error, nothing is left in the scene, and the result is empty.
FoodArena buildFoodArena(platform::Engine& engine, const FoodSceneSettings& settings = {},
                         std::string* error = nullptr);
