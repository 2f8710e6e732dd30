#pragma once
// Snake templates: the scene data of a snake (models, trigger volumes, tags, layers, the sense
// volume, segment templates, the sprint multiplier) and the 15 skins. A test or a scene spawns a
// snake with spawnSnake().
//
// Tree of a snake:   snake root (Snake)                                   layer: snake1 / 0
//                      head "snakeHead" (SnakeHead, sphere volume with body)    tag SnakeHead
//                        [0] "headPivot" -> "snakeHeadObj" (MeshRenderer, SnakeVisibleCodeMover)
//                        [1] "attackingObj" (ahead of the head)
//                        [2] "miniMapIcon" (UI layer on the player's snake; MakeMapObject
//                            when the settings give a map icon)
//                        [3] "aiSense" (AI, sphere sense volume with body)
//                      segments "pieceN" (Piece, passive sphere volume)       tag Snake
//                        "snakeBody" (MeshRenderer, SnakeVisibleCodeMover)
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Template.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"

namespace platform {
class Engine;
}  // namespace platform

class SnakeMatch;
class Snake;

struct SnakeTemplateSettings {
  bool player = false;
  float speed = 5.0f;
  int sprintMultiplier = 2;  // speedMultiplier on the template, captured as the sprint multiplier
  // Kept by snakes born above 2500 points (they never pass the growth formulas): the values a
  // 2500-point snake reaches.
  float referenceScale = 2.55f;
  float rotatingSpeed = 0.0f;  // 0: 1.2167 for the player, 1.1167 for computer snakes
  float modelRadius = 1.8f;    // head and segment balls, local units
  float headVolumeRadius = 1.5f;
  float segmentVolumeRadius = 1.5f;
  float firstSegmentVolumeRadius = 0.9f;  // small, so heads meeting head-on touch heads first
  float senseVolumeRadius = 8.0f;
  platform::Template mapIcon{};  // set: the snake shows on the minimap with this icon
};

inline constexpr int kPlayerSnakeLayer = 8;  // named "snake1"
inline constexpr int kSnakeSkinCount = 15;

// Names the player's snake layer "snake1" (idempotent).
void registerSnakeLayers();

// The 15 skins as glossy banded pairs, indexed by skin: `band` paints a match snake's even
// segments, `head` its odd segments and head. Fresh materials on every call. The match's balls
// carry a gradient that turns with their heading; a scene seen through a tilted camera (balls of
// every size) takes the solid look, which needs one painted frame per size instead of one per
// size and heading.
struct SnakeSkinMaterials {
  std::vector<std::shared_ptr<platform::Material>> band;
  std::vector<std::shared_ptr<platform::Material>> head;
};
[[nodiscard]] SnakeSkinMaterials snakeSkinMaterials(
    platform::MaterialPattern pattern = platform::MaterialPattern::Gradient);
// The 15 skins as glossy banded pairs: snakeMaterials (even segments), snakeMaterials2 (odd
// segments and heads) of a match, indexed by skin.
void installSnakeSkins(SnakeMatch& manager);
// A skin's two colours (band, head); skins outside 0..14 wrap.
[[nodiscard]] std::pair<platform::Color, platform::Color> snakeSkinColours(int skin);

platform::Template snakeFirstSegmentTemplate(const SnakeTemplateSettings& settings = {});
platform::Template snakeSegmentTemplate(const SnakeTemplateSettings& settings = {});
platform::Template snakeTemplate(const SnakeTemplateSettings& settings = {});

// Instantiates a snake template at `position` (a top-level object, as every snake root must be).
Snake& spawnSnake(platform::Engine& engine, const SnakeTemplateSettings& settings = {}, platform::Vector3 position = {},
                  platform::Quaternion rotation = {});
