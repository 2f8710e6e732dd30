#pragma once
// Fills the arena with the permanent pellets when the game scene starts, makes the pellets a dying
// snake leaves behind (taken from the pool), and moves eaten permanent pellets to new random
// places, so their number stays constant for the whole match. One per game scene, reachable
// through `instance`. The arena's extents are read from the population when a pellet is placed;
// a dying snake reaches it as news (dropSnakeBody, connected by the scene builder).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class Engine;
class GameObject;
class Transform;
}  // namespace platform

class Snake;

class FoodManager : public platform::Component {
 public:
  std::int32_t foodQuantity = 1500;  // permanent pellets laid out at the start
  float staticFoodMinSize = 2.0f;    // permanent pellets get scale (size + 10): 12..16
  float staticFoodMaxSize = 6.0f;
  platform::Template foodTemplate;  // a permanent pellet; its (identity) rotation is also given to pooled ones
  std::vector<platform::Color> foodColorRandomList;  // every pellet colour is drawn from it; never empty

  // The food manager of the loaded game scene, set at its creation.
  static inline platform::Registered<FoodManager> instance;
  // Pool kind names of the four dropped pellets.
  static constexpr std::string_view foodType0 = "SpintFood0";
  static constexpr std::string_view foodType1 = "SpintFood1";
  static constexpr std::string_view foodType2 = "SpintFood2";
  static constexpr std::string_view foodType3 = "SpintFood3";

  void awake() override;
  // First activation: lays out every permanent pellet in one pass, before play starts.
  void start() override;

  // foodQuantity permanent pellets at random places, random sizes and palette colours.
  void SpawnAllFood();
  // One pellet. Dropped pellets (isDestroyable) come from the pool with their own look and value;
  // power and colour apply to permanent ones only. Nothing is made when the pool has none.
  void SpawnFood(float power, platform::Color foodColor, platform::Vector3 spawningPosition, bool randomPosition,
                 bool isDestroyable);
  // Moves an eaten permanent pellet to a new random place under the manager; look and value stay.
  void reSpawnFood(platform::GameObject& food);
  // Moves a pellet to a uniform random point of the arena rectangle on the floor.
  void MoveTransformOnCircle(platform::Transform& foodTransform);
  // A dying snake's body breaks up into pooled pellets of its food value, when its head is
  // within 250 units of the main camera in the x-z plane: two per piece below 100 pieces, else
  // one, each within 5 units of its piece.
  void dropSnakeBody(const Snake& snake);

  // Scene-building check: an empty text when usable, else a message naming what is wrong (an
  // empty palette, no template, a template whose copy carries no Food). Builds one trial copy
  // inside a build bracket and destroys it before any of its components wake.
  [[nodiscard]] std::string validate(platform::Engine& engine) const;
};
