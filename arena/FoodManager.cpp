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

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kPermanentFoodValue = 3.0f;
constexpr float kSizeToScale = 10.0f;  // a permanent pellet's scale is its drawn size + 10

}  // namespace

void FoodManager::resetStatics() {
  instance.reset();
  foodType0 = "SpintFood0";
  foodType1 = "SpintFood1";
  foodType2 = "SpintFood2";
  foodType3 = "SpintFood3";
}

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
    const int colour = platform::Random::range(0, paletteSize);
    SpawnFood(power, foodColorRandomList[static_cast<std::size_t>(colour)], Vector3::zero(), true, false);
  }
}

void FoodManager::SpawnFood(float power, platform::Color foodColor, Vector3 spawningPosition, bool randomPosition,
                            bool isDestroyable) {
  GameObject* pellet = nullptr;
  if (isDestroyable) {
    const std::array<const std::string*, 4> kinds{&foodType0, &foodType1, &foodType2, &foodType3};
    const int k = platform::Random::range(0, static_cast<int>(kinds.size()));
    PoolingSystem* pool = PoolingSystem::Instance.get();
    if (!pool) return;
    pellet = pool->InstantiateAPS(*kinds[static_cast<std::size_t>(k)], Vector3::zero(), Quaternion::identity());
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

std::string FoodManager::validate(platform::Engine& engine) const {
  if (foodColorRandomList.empty()) return "food manager: foodColorRandomList holds no colour";
  if (!foodTemplate) return "food manager: foodTemplate is not set";
  engine.beginBuild();
  GameObject& trial = foodTemplate.build(engine);
  const bool hasFood = trial.getComponent<Food>() != nullptr;
  engine.destroyImmediate(trial);
  engine.endBuild();
  if (!hasFood) return "food manager: a copy of foodTemplate \"" + foodTemplate.name + "\" has no Food";
  return {};
}
