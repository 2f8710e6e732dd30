#pragma once
// The stress scenes the drawing benchmarks play, headless (DrawStagesBench.cpp) and in a window
// (WindowBench.cpp): each a start scene plus a director that sets up what the scene needs, steers
// and says which frames are measured.
//   big_snake     an endless match whose player's snake the benchmark gives 30 000 points, its
//                 body laid out on a tight spiral and steered further inward along it, so that it
//                 coils close up under the camera risen for its size; 60 s measured
//   battle_start  a 50-snake battle with the autopilot, from 2 s before "GO.!" to 20 s after; for
//                 its first 7 s the camera rises over the whole field and then hands back to
//                 the follow camera, so every snake and pellet is in view for part of it
//   menu          the menu with its showcase snakes; 20 s measured after 20 s
//   upgrade       the skin page, the same
// The player's snake cannot die in the matches, so every run measures the whole stretch.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Vector3.h"
#include "progress/MatchKind.h"

namespace platform {
class Engine;
}

class Snake;

namespace bench {

enum class Stage : std::uint8_t { BigSnake, BattleStart, Menu, SkinPage };

struct StageTraits {
  Stage stage;
  const char* name;   // in figure names
  const char* scene;  // the start scene
  std::optional<MatchKind> kind;
  bool autopilot;  // the game's autopilot steers the player
};

inline constexpr StageTraits kStages[] = {
    {Stage::BigSnake, "big_snake", "GameScene", MatchKind::Endless, false},
    {Stage::BattleStart, "battle_start", "GameScene", MatchKind::Battle, true},
    {Stage::Menu, "menu", "Menu", std::nullopt, false},
    {Stage::SkinPage, "upgrade", "UpgradePage", std::nullopt, false},
};

[[nodiscard]] const StageTraits* stageNamed(std::string_view name);
[[nodiscard]] const StageTraits& traitsOf(Stage stage);

// Points the big snake is given, and its spiral: rings `kCoilPitch` world units apart (its
// body's width and a little), the head starting `kCoilHeadRadius` from the centre.
inline constexpr int kBigSnakePoints = 30000;
inline constexpr float kCoilPitch = 11.0f;
inline constexpr float kCoilHeadRadius = 45.0f;

// Plays one stage in the loaded start scene. Frame phase: update (it steers through the virtual
// axes the head reads in its late step).
class StageDirector : public platform::Component {
 public:
  Stage stage = Stage::Menu;

  // The frame under way belongs to the measured stretch.
  [[nodiscard]] bool measuring() const noexcept { return measuring_; }
  // The measured stretch is over (or the stage cannot be set up).
  [[nodiscard]] bool finished() const noexcept { return finished_; }
  // Unscaled seconds the stretch has run.
  [[nodiscard]] double measuredSeconds() const noexcept;

  void update() override;

 private:
  void setUpBigSnake(Snake& snake);
  void steerBigSnake(Snake& snake);
  void watchBattle();
  void overlookField();
  void measureBetween(double from, double to);

  bool setUp_ = false;
  bool measuring_ = false;
  bool finished_ = false;
  double from_ = -1.0;  // unscaled time the stretch starts, once known
  double to_ = -1.0;
  double readyAt_ = 0.0;
  double threeAt_ = -1.0;  // the countdown's "3"
  platform::Vector3 centre_{};
  platform::Vector3 overviewFrom_{};
  float targetRadius_ = kCoilHeadRadius;
};

// Makes the director of `stage` in the engine's loaded scene.
StageDirector& directStage(platform::Engine& engine, Stage stage);

}  // namespace bench
