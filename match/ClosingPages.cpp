/*
 * Stands in for the closing pages with log lines and delayed calls made on the match manager. The
 * continue offer leads back into the manager's own end step, while the other hand-offs share one
 * delayed scene change. That change prefers the menu and otherwise starts another match.
 */
#include "match/ClosingPages.h"

#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace closingPages {
namespace {

constexpr float kResultAfterDeath = 1.0f;  // as after a death without an offer
constexpr const char* kMenuScene = "Menu";
constexpr const char* kGameScene = "GameScene";

void pending(const char* page) { platform::logInfo("match: %s is not built yet; the match leaves by itself", page); }

// The next scene a few seconds on: the menu when it exists, else the next match.
void leaveLater(GameManagerWrendle& gm, bool nextChallenge) {
  // The callback runs seconds later, so it holds a Ref and checks it before touching the manager.
  const platform::Ref<GameManagerWrendle> self(&gm);
  gm.invoke("leaveMatch", kLeaveAfter, [self, nextChallenge] {
    GameManagerWrendle* m = self.get();
    if (!m) return;
    platform::SceneManager& scenes = m->gameObject().engine().scenes();
    if (scenes.indexOf(kMenuScene) >= 0) {
      scenes.load(kMenuScene);
      return;
    }
    // Must come before the load: it reads the stored challenge type into the match-wide settings
    // the next match starts from. Without it the current mode stays.
    if (nextChallenge) GameManagerWrendle::setMatchMode(GameManagerWrendle::MatchMode::Challenge);
    scenes.load(kGameScene);
  });
}

}  // namespace

void openResumePage(GameManagerWrendle& gm) {
  pending("ResumePage");
  GameManagerWrendle* m = &gm;
  gm.invoke("openResultPage", kResultAfterDeath, [m] { m->openResultPage(); });
}

void openResultPage(GameManagerWrendle& gm) {
  pending("ResultPage");
  leaveLater(gm, false);
}

void openCaptureShare(GameManagerWrendle& gm) {
  pending("captureShare");
  leaveLater(gm, false);
}

void openTargetCompletePop(GameManagerWrendle& gm) {
  pending("TargetCompletePop");
  leaveLater(gm, true);
}

void openLevelUpPop(GameManagerWrendle& gm) {
  pending("LevelUpPop");
  leaveLater(gm, true);
}

}  // namespace closingPages
