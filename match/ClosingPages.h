#pragma once
// Where a match hands over to the pages that close it, each opened by its Open(): the continue
// offer after the player's death, the result page or the screenshot share popup at the end, and
// the target-complete or level-up popup after a reached challenge target.
//
// Those pages are not in the game yet. Until they are, each hand-off here logs the page it would
// open and the match leaves by itself, so it never sits frozen:
//   - the continue offer counts as declined: the end step follows a second later, as after a
//     death without an offer;
//   - the end of a match and a reached target load "Menu" kLeaveAfter seconds later, or, while
//     there is no menu scene, the next match: the same kind again, after a target the challenge
//     now stored as the next one.
// Nothing else changes: what the end of a match stores is stored by the manager before it
// gets here.
class GameManagerWrendle;

namespace closingPages {

inline constexpr float kLeaveAfter = 3.0f;  // seconds from the hand-off to the next scene

void openResumePage(GameManagerWrendle& gm);         // ResumePage::Open
void openResultPage(GameManagerWrendle& gm);         // ResultPage::Open
void openCaptureShare(GameManagerWrendle& gm);       // captureShare::Open
void openTargetCompletePop(GameManagerWrendle& gm);  // TargetCompletePop::Open
void openLevelUpPop(GameManagerWrendle& gm);         // LevelUpPop::Open

}  // namespace closingPages
