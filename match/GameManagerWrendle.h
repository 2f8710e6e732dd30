#pragma once
// The match manager of the game scene: match-wide settings in static fields (they outlive the
// scene) and, on its one instance, the match-state flags, the skin materials and the references
// the snakes use. The challenge, leaderboard, countdown and closing-page operations come with the
// match flow; the ones the snakes call already exist (see each).
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "snake/ColorTemplate.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class GameManagerWrendle : public platform::Component {
 public:
  // ---- match-wide settings ----
  static inline platform::Ref<GameManagerWrendle> instance;
  static inline int selectedSnakeIndex = 0;  // the player's skin
  static inline int myPlayerMass = 0;        // the player's points minus its starting points
  static inline bool startWithBigSize = false;
  static inline bool isBattleMode = false;
  static inline int challengeModeType = 0;  // 0 none, 1 time, 2 size, 3 kills
  // Back to the values a fresh process starts with.
  static void resetStatics();

  // ---- this match ----
  std::vector<ColorTemplate> colorTemplates;
  std::vector<std::shared_ptr<platform::Material>> snakeMaterials;   // even segments, by skin
  std::vector<std::shared_ptr<platform::Material>> snakeMaterials2;  // odd segments and heads
  std::vector<platform::Ref<platform::GameObject>> playersListLB;    // every snake's root
  int enemiesKilledCount = 0;
  bool isTargetReached = false;
  bool isPlayerBlasted = false;
  bool isStartGamePlay = false;  // snakes may move
  std::vector<platform::Ref<platform::Transform>> myPlayerSpawnPoses;
  platform::Ref<platform::Image> boosterFillBar;  // the player's booster charge
  platform::Ref<platform::AudioSource> playerBoosterSound;
  std::string myPlayerName;
  int myPlayerRank = 0;
  int captureEnableAtMassValue = 500;
  bool isBattleModeWin = false;
  bool isEnableCollisions = false;  // contacts between snakes kill
  bool IsEnableWatchVideoToResume = false;
  bool IsPauseYesClicked = false;
  bool IwontDie = false;  // test switch: the player's snake ignores every death
  platform::Ref<platform::Label> totalSnakesTxt;      // battle: snakes alive
  platform::Ref<platform::Label> totalSnakeKillsTxt;  // battle: the player's kills

  // Writes the battle counters: snakes in playersListLB and the player's kills.
  void SetSnakesListBattleMode();
  // Kill challenge: the caller has counted a kill. The target test, its label and the
  // target-reached popups come with the challenge rules; until then nothing happens here.
  void checkTargetKills();

  // Registers the instance and puts the match-state flags in their starting state for the mode.
  void awake() override;
};
