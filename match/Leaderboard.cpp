/*
 * Ranks the match's snakes by points and writes them into the leaderboard rows. Where the match
 * kind has a leaderboard, start schedules a refresh every second and a single opening of the list.
 * Each refresh reorders the match manager's own playersListLB, stores the player's rank there,
 * then fills the rows, keeping the last one for a player ranked below fifth. The end of the match
 * goes through hideLB, which stops both scheduled calls.
 */
#include "match/Leaderboard.h"

#include <utility>

#include "match/GameManagerWrendle.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "snake/Snake.h"

using platform::GameObject;
using platform::setNumber;
using platform::show;

namespace {

GameObject* parentOf(const GameObject* o) {
  const platform::Transform* p = o ? o->transform().parent() : nullptr;
  return p ? &p->gameObject() : nullptr;
}

}  // namespace

void Leaderboard::start() {
  const GameManagerWrendle* gm = match.get();
  if (!gm || !gm->settings().traits().leaderboard) return;
  invokeRepeating("setPlayersLB", 3.0f, 1.0f, [this] { setPlayersLB(); });
  // Opens 0.1 s after the first refresh, so the rows are already filled when they appear.
  invoke("EnalbeLBList", 3.1f, [this] { EnalbeLBList(); });
}

void Leaderboard::EnalbeLBList() { platform::Page::openObject(LBList.get()); }

void Leaderboard::setPlayersLB() {
  GameManagerWrendle* gm = match.get();
  if (!gm) return;
  auto& snakes = gm->playersListLB;
  const std::size_t n = snakes.size();
  // An entry whose object or Snake is gone counts as 0 points instead of failing.
  auto pointsOf = [&snakes](std::size_t i) -> float {
    const GameObject* o = snakes[i].get();
    const Snake* s = o ? o->getComponent<Snake>() : nullptr;
    return s ? static_cast<float>(s->points) : 0.0f;
  };
  // Sorts the shared list in place, highest first: 5, 9, 7 becomes 9, 5, 7, then 9, 7, 5.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (pointsOf(j) > pointsOf(i)) std::swap(snakes[i], snakes[j]);

  const float playerPoints = static_cast<float>(GameManagerWrendle::myPlayerMass + 200);
  // The player is found by score, so among equal scores the first position counts; without a match
  // the previous rank stays.
  for (std::size_t i = 0; i < n; ++i)
    if (pointsOf(i) == playerPoints) {
      gm->myPlayerRank = static_cast<std::int32_t>(i) + 1;
      break;
    }
  const std::int32_t rank = gm->myPlayerRank;

  const std::size_t rows = playersNameListLB.size();
  if (rows == 0) return;
  auto rowLabel = [this](std::size_t k) -> platform::Label* {
    GameObject* row = playersNameListLB[k].get();
    return row ? row->getComponent<platform::Label>() : nullptr;
  };
  auto rowNumber = [this](std::size_t k) -> platform::Label* {
    GameObject* row = playersNameListLB[k].get();
    if (!row || row->transform().childCount() == 0) return nullptr;
    return row->transform().child(0)->gameObject().getComponent<platform::Label>();
  };
  for (std::size_t k = 0; k + 1 < rows; ++k) {
    if (k < n) {
      show(parentOf(playersNameListLB[k].get()), true);  // hidden while the match had fewer snakes
      show(playersNameListLB[k], true);
      const GameObject* o = snakes[k].get();
      const Snake* s = o ? o->getComponent<Snake>() : nullptr;
      if (platform::Label* l = rowLabel(k); l && s) l->setText(s->playerName);
      setNumber(rowNumber(k), s ? s->points : 0);
    } else {
      show(parentOf(playersNameListLB[k].get()), false);
    }
  }

  GameObject* ownPanel = myPlayerRankTxt ? parentOf(&myPlayerRankTxt->gameObject()) : nullptr;
  if (rank <= 5) {
    show(ownPanel, false);
    for (auto& glow : playersLBGlow) show(glow, false);
    // Ranks start at 1 and glows at 0: rank 3 lights playersLBGlow[2].
    if (rank >= 1 && static_cast<std::size_t>(rank) <= playersLBGlow.size())
      show(playersLBGlow[static_cast<std::size_t>(rank - 1)], true);
    return;
  }
  // Glows and panel switch only while the panel is hidden; later refreshes just renew the texts
  // below.
  if (ownPanel && !ownPanel->activeInHierarchy()) {
    for (auto& glow : playersLBGlow) show(glow, false);
    show(ownPanel, true);
    show(playersNameListLB[rows - 1], true);
    if (rows <= playersLBGlow.size()) show(playersLBGlow[rows - 1], true);
  }
  if (platform::Label* l = rowLabel(rows - 1)) l->setText(gm->myPlayerName);
  setNumber(rowNumber(rows - 1), GameManagerWrendle::myPlayerMass);
  setNumber(myPlayerRankTxt.get(), rank);
}

void Leaderboard::hideLB() {
  // A call left pending could reopen the list after it closes.
  cancelInvoke("EnalbeLBList");
  cancelInvoke("setPlayersLB");
  platform::Page::closeObject(LBList.get(), true);
  show(pauseBtn, false);
}

void Leaderboard::matchEnded() {
  MatchComponent::matchEnded();
  hideLB();
}
