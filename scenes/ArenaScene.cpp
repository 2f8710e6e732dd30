/*
 * Checks an arena's settings, then builds its objects into the scene: the computer-snake
 * population, the food, two sets of border zones and the stock of spare segments. buildArena runs
 * validateArena first, so a problem found there ends the call before any of these objects exist.
 * Everything is then created inside one build bracket, and only a rangeZ from the settings is
 * written to the population after it closes. computerSnakeTemplate serves both the check and the
 * population, so the copy tried out is made the same way as the snakes in play.
 */
#include "scenes/ArenaScene.h"

#include <algorithm>
#include <memory>

#include "arena/AI.h"
#include "arena/FoodManager.h"
#include "arena/PoolingSystem.h"
#include "arena/Population.h"
#include "platform/assets/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteFactory.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeSteering.h"
#include "snake/SpareSegments.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Template;
using platform::Vector3;

namespace {

// A mask holds one bit per layer; here only the bit of the player's snake layer is set.
constexpr std::uint32_t kPlayerMask = 1u << kPlayerSnakeLayer;
constexpr std::int32_t kDroppedPerKind = 200;
constexpr int kOnlineNameMargin = 5;  // the online cursor starts below (entries - 5 - snakes)
constexpr float kEdgeHeight = 40.0f;  // the zones reach well above and below the floor
constexpr float kEdgeLineWidth = 1.2f;
constexpr float kEdgeLineHeight = -1.0f;   // just under the pellets
constexpr int kEdgeLineSortingOrder = -4;  // under pellets and snakes
constexpr Color kEdgeLineColour = Color::hex(0xFF2E63, 0.55f);

// One unit square at scale 1; each line is scaled to its length and width.
std::shared_ptr<platform::Sprite> edgeLineSprite() {
  // 8 pixels at 8 pixels per unit give a square of exactly 1 by 1, so a line's scale is also its
  // size. The borders go to zero so that the whole picture stretches evenly. buildArena makes one
  // and shares it among all eight lines of the two edges.
  std::shared_ptr<platform::Sprite> base = platform::SpriteFactory::roundedRect(8, 8, 0);
  if (!base) return nullptr;
  auto unit = std::make_shared<platform::Sprite>(*base);  // the factory's copy is shared
  unit->pixelsPerUnit = 8.0f;
  unit->borderLeft = unit->borderRight = unit->borderTop = unit->borderBottom = 0.0f;
  return unit;
}

// Returns an empty text when the list will do. A load error is reported before a missing source,
// and the count is looked at last, so a list that failed to load is not described as merely too
// short.
std::string nameListProblem(const NameList& list, int required) {
  if (!list.error.empty()) return "arena: " + list.error;
  if (list.source.empty()) return "arena: the nickname lists were not loaded (loadNameLists)";
  const auto entries = static_cast<int>(list.names.size());
  if (entries >= required) return {};
  return "arena: name list \"" + list.source + "\" (" + platform::assetPath(list.source) + ") has " +
         std::to_string(entries) + " entries; it needs at least " + std::to_string(required);
}

// Finds out whether the template works by building a real copy, since a template is only a
// function until it is run. The trial is destroyed before the bracket closes, so nothing of it
// stays in the scene.
std::string snakeTemplateProblem(Engine& engine, const Template& t) {
  if (!t) return "arena: the population's snakeTemplate is not set";
  engine.beginBuild();
  GameObject& trial = t.build(engine);
  const Snake* snake = trial.getComponent<Snake>();
  // Settled before the copy is destroyed, because snake points into it.
  const bool usable = snake && snake->SnakeHead && snake->aiModule;
  engine.destroyImmediate(trial);
  engine.endBuild();
  if (usable) return {};
  return "arena: a copy of snakeTemplate \"" + t.name + "\" has no Snake with a head and an AI";
}

// Four boxes tagged "EndPath" framing x in [-halfX, halfX], z in [-halfZ, halfZ] from outside.
GameObject& buildEdge(Engine& e, const char* name, float halfX, float halfZ, const ArenaSceneSettings& s,
                      const std::shared_ptr<platform::Sprite>& lineLook) {
  GameObject& edge = e.createObject(name);
  const float d = s.edgeDepth;
  // With halfX 472, halfZ 295 and a depth of 40, the right box is centred at x 492 and spans 472
  // to 512, so its inner face lies exactly on the border. Its length of 670 reaches z 335 both
  // ways, and the boxes overlap at the corners and leave no gap there.
  const Vector3 centres[] = {
      {halfX + d / 2, 0, 0}, {-halfX - d / 2, 0, 0}, {0, 0, halfZ + d / 2}, {0, 0, -halfZ - d / 2}};
  const Vector3 sizes[] = {{d, kEdgeHeight, 2 * halfZ + 2 * d},
                           {d, kEdgeHeight, 2 * halfZ + 2 * d},
                           {2 * halfX + 2 * d, kEdgeHeight, d},
                           {2 * halfX + 2 * d, kEdgeHeight, d}};
  for (int k = 0; k < 4; ++k) {
    GameObject& zone = e.createObject("EndPath", &edge.transform());
    zone.setTag("EndPath");
    zone.transform().setPosition(centres[k]);
    zone.addComponent<platform::BoxCollider>().setSize(sizes[k]);
  }
  if (s.edgeMarkers) {
    // A glowing line along the inner border, four long flat sprites (few renderers to cull).
    const float w = kEdgeLineWidth;
    // Each line is centred on the border and longer than the side by one line width, half of it at
    // each end, so the corners are filled. For halfX 472 that is 944 + 1.2 = 945.2.
    const struct {
      Vector3 at;
      float length;
      bool alongZ;
    } sides[] = {{{0, kEdgeLineHeight, halfZ}, 2 * halfX + w, false},
                 {{0, kEdgeLineHeight, -halfZ}, 2 * halfX + w, false},
                 {{halfX, kEdgeLineHeight, 0}, 2 * halfZ + w, true},
                 {{-halfX, kEdgeLineHeight, 0}, 2 * halfZ + w, true}};
    for (const auto& side : sides) {
      GameObject& line = e.createObject("edgeLine", &edge.transform());
      line.transform().setPosition(side.at);
      // Sized by scale, never turned: long sprites are drawn unturned.
      line.transform().setLocalScale(side.alongZ ? Vector3(w, 1.0f, side.length) : Vector3(side.length, 1.0f, w));
      auto& sprite = line.addComponent<platform::SpriteRenderer>();
      sprite.sprite = lineLook;
      sprite.tint = kEdgeLineColour;
      sprite.additive = true;
      sprite.setBoundsRadius(0.5f);  // times the length: the whole line
      sprite.sortingOrder = kEdgeLineSortingOrder;
    }
  }
  return edge;
}

// The one way out for a failed build: it logs the problem, copies it to the caller if a place was
// given, and returns an Arena whose references are unset, which tests as false.
Arena fail(const std::string& problem, std::string* error) {
  platform::logError("arena scene: %s", problem.c_str());
  if (error) *error = problem;
  return {};
}

}  // namespace

FoodSceneSettings arenaFoodSettings() {
  FoodSceneSettings food;
  food.poolKinds = droppedFoodKinds(kDroppedPerKind);
  return food;
}

// Wraps the ordinary snake template: whatever settings come in, the copy is a computer snake, and
// each build then sets the search mask on its AI. The lambda holds inner by value, so the result
// outlives this call. A copy lacking a Snake, a steering module or an AI is returned without the
// mask.
Template computerSnakeTemplate(const SnakeTemplateSettings& settings) {
  SnakeTemplateSettings computer = settings;
  computer.player = false;
  Template inner = snakeTemplate(computer);
  return Template{inner.name, [inner](Engine& e) -> GameObject& {
                    GameObject& root = inner.build(e);
                    if (const Snake* snake = root.getComponent<Snake>())
                      if (SnakeSteering* steering = snake->aiModule.get())
                        if (AI* ai = steering->gameObject().getComponent<AI>()) ai->onlyPlayerMask = kPlayerMask;
                    return root;
                  }};
}

// Each check runs only while no earlier one has found a problem, so the first is the one reported.
// The trial copy is therefore built only once the names and the palette have passed.
std::string validateArena(Engine& engine, const ArenaSceneSettings& settings) {
  const int snakes = settings.small + settings.medium + settings.big;
  // For the default 20 + 10 + 5 = 35 snakes the online list needs max(393, 5 + 35 + 1) = 393
  // names. The match's own need takes over only above 387 snakes. The offline list has no margin
  // of 5.
  std::string problem = nameListProblem(settings.names.online,
                                        std::max(kMinOnlineNames, kOnlineNameMargin + snakes + 1));
  if (problem.empty()) problem = nameListProblem(settings.names.offline, std::max(kMinOfflineNames, snakes + 1));
  if (problem.empty() && settings.food.palette.empty()) problem = "arena: the pellet palette holds no colour";
  if (problem.empty()) problem = snakeTemplateProblem(engine, computerSnakeTemplate(settings.computerSnake));
  // The trial's bracket is closed by now, so building() tells of a bracket opened by the caller.
  // Inside one, buildArena's own endBuild would not yet have set up the population, which would
  // later write its own depth over the given one.
  if (problem.empty() && settings.rangeZ > 0.0f && engine.building())
    problem = "arena: a rangeZ of its own needs the arena built outside a build bracket";
  return problem;
}

Arena buildArena(Engine& engine, const ArenaSceneSettings& settings, std::string* error) {
  if (std::string problem = validateArena(engine, settings); !problem.empty()) return fail(problem, error);

  engine.beginBuild();
  GameObject& populationObject = engine.createObject("Population");
  auto& population = populationObject.addComponent<Population>();
  population.small = settings.small;
  population.medium = settings.medium;
  population.big = settings.big;
  population.snakeTemplate = computerSnakeTemplate(settings.computerSnake);
  population.isStopPopulation = settings.isStopPopulation;
  population.RangeX = settings.rangeX;
  population.basicAttackingPercentage = settings.basicAttackingPercentage;
  population.onlyPlayerMask = kPlayerMask;
  const MatchTraits& kind = traitsOf(settings.kind);
  population.isBattleMode = kind.battleArena;
  population.isForceOfflineMode = kind.onlineNames;

  std::string foodProblem;
  const FoodArena food = buildFoodArena(engine, settings.food, &foodProblem);
  // The population already exists at this point, so it has to be removed to leave the scene as it
  // was. The bracket is closed on this path too, since every beginBuild needs its endBuild.
  if (!food) {
    engine.destroyImmediate(populationObject);
    engine.endBuild();
    return fail(foodProblem, error);
  }

  const std::shared_ptr<platform::Sprite> lineLook = settings.edgeMarkers ? edgeLineSprite() : nullptr;
  // A given rangeZ replaces both depths, so the two edges then have the same size; at 0 each keeps
  // the depth of its own mode.
  const float normalZ = settings.rangeZ > 0.0f ? settings.rangeZ : Population::kRangeZ;
  const float battleZ = settings.rangeZ > 0.0f ? settings.rangeZ : Population::kBattleRangeZ;
  GameObject& normal = buildEdge(engine, "EndPathNormal", settings.rangeX, normalZ, settings, lineLook);
  GameObject& battle = buildEdge(engine, "EndPathBattleMode", settings.rangeX, battleZ, settings, lineLook);
  // Exactly one edge is left active, so the zones of the other mode do not stand in the field or
  // outside it.
  normal.setActive(!kind.battleArena);
  battle.setActive(kind.battleArena);
  auto& spare = engine.createObject("SpareSegments").addComponent<SpareSegments>();
  spare.computerSpare = settings.computerSpareSegments;
  spare.playerSpare = settings.playerSpareSegments;
  engine.endBuild();
  if (settings.rangeZ > 0.0f) population.RangeZ = settings.rangeZ;  // its creation has run

  // Clears any text left from an earlier call, so an empty error goes with a built arena.
  if (error) error->clear();
  Arena arena;
  arena.population = &population;
  arena.pool = food.pool;
  arena.foodManager = food.manager;
  arena.endPathNormal = &normal;
  arena.endPathBattleMode = &battle;
  return arena;
}
