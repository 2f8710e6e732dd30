/*
 * Creates the arena's pellets and puts them in place. SpawnFood serves both sorts: permanent
 * pellets are copied from foodTemplate, while those left by a dying snake are borrowed from the
 * PoolingSystem, with isDestroyable choosing the source. That flag later steers Food::endFlight,
 * which hands an eaten permanent pellet to reSpawnFood and deactivates a pooled one. Random places
 * come from the extents in Population::instance, so the population has to be registered before
 * start lays the pellets out, or they remain at the origin where they were made.
 */
#include "arena/FoodManager.h"

#include <array>

#include "arena/Food.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "snake/Snake.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kPermanentFoodValue = 3.0f;
constexpr float kSizeToScale = 10.0f;              // a permanent pellet's scale is its drawn size + 10
constexpr float kFoodDropRange = 250.0f;           // a death drops food only this close to the camera
constexpr float kFoodScatter = 5.0f;               // dropped pellets land within this of their piece
constexpr std::size_t kOnePelletFromPieces = 100;  // shorter bodies drop two pellets per piece

}  // namespace

void FoodManager::awake() { instance = this; }

void FoodManager::start() { SpawnAllFood(); }

void FoodManager::SpawnAllFood() {
  if (foodColorRandomList.empty()) {
    platform::logError("FoodManager: foodColorRandomList is empty; no pellets are laid out");
    return;
  }
  if (!foodTemplate) {
    platform::logError("FoodManager: no foodTemplate; no pellets are laid out");
    return;
  }
  const int paletteSize = static_cast<int>(foodColorRandomList.size());
  for (std::int32_t i = 0; i < foodQuantity; ++i) {
    const float power = platform::Random::range(staticFoodMinSize, staticFoodMaxSize);
    // The integer range leaves out its upper bound, so a palette of 5 gives indices 0 to 4; the
    // empty check above keeps this draw valid.
    const int colour = platform::Random::range(0, paletteSize);
    SpawnFood(power, foodColorRandomList[static_cast<std::size_t>(colour)], Vector3::zero(), true, false);
  }
}

void FoodManager::SpawnFood(float power, platform::Color foodColor, Vector3 spawningPosition, bool randomPosition,
                            bool isDestroyable) {
  GameObject* pellet = nullptr;
  if (isDestroyable) {
    constexpr std::array<std::string_view, 4> kinds{foodType0, foodType1, foodType2, foodType3};
    const int k = platform::Random::range(0, static_cast<int>(kinds.size()));
    PoolingSystem* pool = PoolingSystem::Instance.get();
    if (!pool) return;
    pellet = pool->InstantiateAPS(kinds[static_cast<std::size_t>(k)], Vector3::zero(), Quaternion::identity());
    if (!pellet) return;  // the kind is exhausted and may not grow: no pellet
  } else {
    if (!foodTemplate) return;
    pellet = &gameObject().engine().instantiate(foodTemplate, Vector3::zero(), Quaternion::identity());
    Food* food = pellet->getComponent<Food>();
    if (!food) {
      platform::logError("FoodManager: a copy of \"%s\" has no Food; it is removed", foodTemplate.name.c_str());
      gameObject().engine().destroy(*pellet);
      return;
    }
    // With the flag false, Food::endFlight calls reSpawnFood instead of giving the pellet to the
    // pool.
    food->isDestroyable = false;
    food->foodValue = kPermanentFoodValue;
    const float scale = power + kSizeToScale;
    pellet->transform().setLocalScale({scale, scale, scale});
    food->SetColor(foodColor.withAlpha(1.0f));
  }
  if (randomPosition) {
    MoveTransformOnCircle(pellet->transform());
  } else {
    pellet->transform().setPosition(spawningPosition);
  }
  pellet->transform().setParent(&transform(), true);
}

void FoodManager::reSpawnFood(GameObject& food) {
  // Food::endFlight enables the contact volume again only after this call, so the move happens
  // before the pellet can be touched again.
  MoveTransformOnCircle(food.transform());
  food.transform().setParent(&transform(), true);
}

void FoodManager::MoveTransformOnCircle(platform::Transform& foodTransform) {
  // The arena's half-extents belong to the population; without one the pellet stays put.
  const Population* population = Population::instance.get();
  if (!population) return;
  const float x = platform::Random::range(-population->RangeX, population->RangeX);
  const float z = platform::Random::range(-population->RangeZ, population->RangeZ);
  foodTransform.setPosition({x, 0.0f, z});
}

void FoodManager::dropSnakeBody(const Snake& snake) {
  const platform::Camera* camera = platform::Camera::main();
  const platform::Transform* head = snake.myHeadTrans;
  if (!camera || !head || foodColorRandomList.empty()) return;
  const Vector3 at = head->position();
  const Vector3 eye = camera->transform().position();
  const float dx = at.x - eye.x;
  const float dz = at.z - eye.z;
  // Squared lengths are compared, which needs no root: offsets of 150 and 200 give 62500, exactly
  // 250 squared, and still drop food because only a greater distance is turned away.
  if (dx * dx + dz * dz > kFoodDropRange * kFoodDropRange) return;

  const int paletteSize = static_cast<int>(foodColorRandomList.size());
  const auto colour = [&] {
    return foodColorRandomList[static_cast<std::size_t>(platform::Random::range(0, paletteSize))];
  };
  const float power = static_cast<float>(snake.foodValue);
  const std::size_t n = snake.snakePieces.size();
  // A body of 99 pieces asks for 198 pellets and one of 100 pieces for 100; SpawnFood makes fewer
  // when a pool kind runs out and may not grow.
  const bool twoEach = n < kOnePelletFromPieces;
  for (std::size_t i = 0; i < n; ++i) {
    const Vector3 piece = snake.snakePieces[i]->position();
    const platform::Color first = colour();
    const Vector3 r = platform::Random::insideUnitSphere() * kFoodScatter;
    // The vertical part of the scatter is dropped, which keeps this pellet at its piece's height
    // and can only shorten the offset, so the limit of 5 units still holds.
    SpawnFood(power, first, piece + Vector3(r.x, 0.0f, r.z), false, true);
    if (!twoEach) continue;
    const platform::Color second = colour();
    SpawnFood(power, second, piece + platform::Random::insideUnitSphere() * kFoodScatter, false, true);
  }
}

std::string FoodManager::validate(platform::Engine& engine) const {
  if (foodColorRandomList.empty()) return "food manager: foodColorRandomList holds no colour";
  if (!foodTemplate) return "food manager: foodTemplate is not set";
  engine.beginBuild();
  GameObject& trial = foodTemplate.build(engine);
  // The answer is stored as a bool because the component goes away with the trial copy; the build
  // bracket is closed before the result is judged, so a failure does not leave it open.
  const bool hasFood = trial.getComponent<Food>() != nullptr;
  engine.destroyImmediate(trial);
  engine.endBuild();
  if (!hasFood) return "food manager: a copy of foodTemplate \"" + foodTemplate.name + "\" has no Food";
  return {};
}
