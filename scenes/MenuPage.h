#pragma once
// The main menu: the page root "menuPageHandler" with its widgets, bound to its handlers.
//
// Tree (canvas reference units, 1280 x 720):
//   menuPageHandler
//     CoinGroup/coinsTxt, LevelGroup/PlayerLevelTxt     top left
//     titleParticleEffect (TitleSparkles), title         top centre
//     rate, settings                                     top right
//     changeFidget                                       left
//     NameEntryBtn: nameEntryObj, NameEntryBackAnimPatch  centre
//     ScoreObj: finalScore, bestScore
//     ModeButtons/playAIBtn (Endless) with its children playOnlineBtn, playChallengeBtn,
//       playBattleBtn: one row of four, shown and animated together
//     LBBtn, leaderBoardObj (never shown: the leaderboard has no data source)
namespace platform {
class Engine;
class Transform;
}  // namespace platform

class menuPageHandler;
struct SnakeSkinMaterials;

// `skins`: the menu's skin colours (the skin button's little snake, the page's snake materials).
menuPageHandler& buildMenuPage(platform::Engine& e, platform::Transform& canvas, const SnakeSkinMaterials& skins);
