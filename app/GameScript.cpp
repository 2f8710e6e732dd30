/*
 * Gives the scripted player its hooks into the game: a finger position for a stick deflection, the
 * autopilot switch, the autopilot's advice, and named conditions to test. The hooks keep no
 * pointers to game objects; they look them up anew at each call, so a scene change between two
 * calls leaves nothing stale behind. A condition works in two steps: its words are parsed once
 * into a GameCheck, or into an empty one with a reason, and that check then reads the live game
 * when it is run. The steering and the advising autopilot are separate objects, told apart by
 * their drives flag.
 */
#include "app/GameScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "input/Virtualjoystick.h"
#include "match/Autopilot.h"
#include "match/GameManagerWrendle.h"
#include "match/MatchSettings.h"
#include "menu/menuPageHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progress/MatchKind.h"
#include "progress/PrefKeys.h"
#include "progress/StoreManager.h"
#include "snake/Snake.h"
#include "snake/SnakeHead.h"
#include "snake/SnakeMatch.h"

using platform::Engine;
using platform::Vector2;

namespace {

constexpr const char* kAutopilotName = "Autopilot";
constexpr const char* kAdviserName = "Adviser";
// A finger this far out (in base radii) deflects the stick fully in every layout.
constexpr float kFullReach = 1.25f;

// Turns a stick deflection (x, z) into two screen points: the press at the centre of the
// joystick's base and the hold where the finger drags to. False, with both points untouched, while
// the joystick is missing or hidden.
bool joystickFinger(Engine&, float x, float z, Vector2& press, Vector2& hold) {
  Virtualjoystick* stick = Virtualjoystick::mee.get();
  platform::GameObject* base = stick ? stick->ControlsBackImg.get() : nullptr;
  if (!stick || !base || !base->activeInHierarchy()) return false;
  const auto* rt = base->getComponent<platform::RectTransform>();
  if (!rt) return false;
  const platform::RectF r = rt->rect();
  const Vector2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const float length = std::sqrt(x * x + z * z);
  // Deflections longer than 1 are cut to 1 and shorter ones keep their proportion. With a base 200
  // wide, (0.3, 0.4) has length 0.5 and reach 125, so the finger lies (37.5, 50) from the centre;
  // (3, 4) has length 5 and reach 25, giving (75, 100), the full 125 out. A length near zero gets
  // reach 0, which avoids the division and leaves hold equal to press.
  const float reach = length > 1e-6f ? r.w * 0.5f * kFullReach * std::min(length, 1.0f) / length : 0.0f;
  // Local y is up on screen, which is the arena's +z under the camera.
  press = rt->localToScreen().apply(centre);
  hold = rt->localToScreen().apply({centre.x + x * reach, centre.y + z * reach});
  return true;
}

bool playerAlive() {
  const Snake* s = Snake::player.get();
  // A dying snake may still have an active object, so both are tested; dying already counts as not
  // alive.
  return s && s->gameObject().activeInHierarchy() && !s->dieing;
}

// "skin N": the skin index N.
bool skinArgument(std::string_view args, int& skin) {
  constexpr std::string_view kSkin = "skin ";
  if (args.substr(0, kSkin.size()) != kSkin) return false;
  const std::string_view number = args.substr(kSkin.size());
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), skin);
  // The number must fill the rest of the text: "skin 3x" stops early and is refused, "skin -1"
  // parses but fails the range test. skin may have been written even then, so use it only when
  // this returns true.
  return error == std::errc() && end == number.data() + number.size() && skin >= 0;
}

// Comes from the run's settings and not from a running match, so callers must check separately
// that a match exists.
MatchKind matchKind() { return matchRun().settings.kind; }

// The skin the player's snake wears (its head's material among the match's), or -1.
int playerSkin() {
  const SnakeMatch* gm = SnakeMatch::current.get();
  const Snake* s = Snake::player.get();
  const SnakeHead* head = s ? s->SnakeHead.get() : nullptr;
  const platform::GameObject* model = head ? head->snakeHeadObj.get() : nullptr;
  const auto* mesh = model ? model->getComponent<platform::MeshRenderer>() : nullptr;
  // -1 stands both for a missing link in the chain from snake to mesh and, below, for a material
  // that is not in the match's list. If a material is listed twice, its first index is returned.
  if (!gm || !mesh) return -1;
  for (std::size_t k = 0; k < gm->snakeMaterials2.size(); ++k)
    if (gm->snakeMaterials2[k] == mesh->material) return static_cast<int>(k);
  return -1;
}

// The menu is up and its coins, best size and level are the saved ones.
bool menuShowsSaved(std::string* seen) {
  // Compares the labels' text and not the numbers behind them, so a label that was not refreshed
  // after a save fails the check. The match is exact: saved level 7 needs the text "Level 7".
  const menuPageHandler* menu = menuPageHandler::mee.get();
  if (!menu || !menu->gameObject().activeInHierarchy()) {
    if (seen) *seen = "no menu shown";
    return false;
  }
  const std::string coins = std::to_string(StoreManager::GetCoins());
  const std::string best = std::to_string(PrefKeys::BestScore.get());
  const std::string level = "Level " + std::to_string(PrefKeys::PlayerLevel.get());
  // A missing label reads as "(none)", which equals none of the expected texts and shows up in the
  // message.
  auto text = [](const platform::Ref<platform::Label>& l) { return l ? l->text() : std::string("(none)"); };
  const bool holds = text(menu->coinsTxt) == coins && text(menu->bestScore) == best &&
                     text(menu->PlayerLevelTxt) == level;
  if (!holds && seen)
    *seen = "coins " + text(menu->coinsTxt) + " of " + coins + ", best " + text(menu->bestScore) + " of " + best +
            ", " + text(menu->PlayerLevelTxt) + " of " + level;
  return holds;
}

// The autopilot object that drives (true) or only advises (false), or null.
Autopilot* findAutopilot(Engine& engine, bool drives) {
  Autopilot* found = nullptr;
  engine.forEachObject([&](platform::GameObject& o) {
    // Once one is found the remaining objects skip the component lookup, so the first match in the
    // engine's order is kept.
    Autopilot* a = found ? nullptr : o.getComponent<Autopilot>();
    if (a && a->drives == drives) found = a;
  });
  return found;
}

}  // namespace

// Safe to repeat: switching on with a driver present, or off without one, changes nothing. The
// adviser is not touched, as the search asks for a driving autopilot.
void setAutopilot(Engine& engine, bool on) {
  Autopilot* pilot = findAutopilot(engine, true);
  if (on && !pilot) {
    platform::GameObject& o = engine.createObject(kAutopilotName);
    engine.dontDestroyOnLoad(o);  // steers again after a reload of the match
    o.addComponent<Autopilot>();
  } else if (!on && pilot) {
    pilot->gameObject().setActive(false);  // lets go of the axes and the booster now
    engine.destroy(pilot->gameObject());
  }
}

namespace {

// The advice of an autopilot that leaves the controls alone, made at the first question and
// kept across scene loads; its first answer comes a frame later.
bool autopilotAdvice(Engine& engine, platform::Vector3& heading, bool& sprint) {
  // The call that creates the adviser returns false and leaves heading and sprint as they were.
  // Later calls write both, yet still return false while the heading is the zero vector, so the
  // caller must go by the result.
  Autopilot* adviser = findAutopilot(engine, false);
  if (!adviser) {
    platform::GameObject& o = engine.createObject(kAdviserName);
    engine.dontDestroyOnLoad(o);
    o.addComponent<Autopilot>().drives = false;
    return false;
  }
  heading = adviser->heading();
  sprint = adviser->boosting();
  return heading.sqrMagnitude() > 0.0f;
}

}  // namespace

// Each condition below is a factory: it checks its words now and returns a closure that reads the
// game later. seen may be null, and is filled only when the check does not hold.
platform::ScriptHooks gameScriptHooks() {
  using platform::GameCheck;
  platform::ScriptHooks hooks;
  hooks.joystick = joystickFinger;
  hooks.autopilot = [](Engine& engine, bool on) {
    setAutopilot(engine, on);
    return true;
  };
  hooks.advice = autopilotAdvice;
  auto player = [](std::string_view args, std::string& reason) -> GameCheck {
    // The skin form is tried first; text that fails it, such as "skin x", falls through to the
    // alive and dead test and ends in the reason.
    if (int skin = 0; skinArgument(args, skin))
      return [skin](Engine&, std::string* seen) {
        const int shown = playerSkin();
        if (shown != skin && seen) *seen = shown < 0 ? "no player's snake" : "player skin " + std::to_string(shown);
        return shown == skin;
      };
    if (args != "alive" && args != "dead") {
      reason = "player takes alive, dead or skin N";
      return {};
    }
    return [wantAlive = args == "alive"](Engine&, std::string* seen) {
      const bool alive = playerAlive();
      const bool inMatch = GameManagerWrendle::instance.get() != nullptr;
      // "dead" also needs a match to exist; otherwise it would hold in the menu, where no player
      // lives. Within a match, a player's snake that is absent or inactive counts as dead too.
      const bool holds = wantAlive ? alive : (inMatch && !alive);
      if (!holds && seen) *seen = !inMatch ? "no match" : (alive ? "player alive" : "player dead");
      return holds;
    };
  };
  auto match = [](std::string_view args, std::string& reason) -> GameCheck {
    if (const std::optional<MatchKind> kind = matchKindNamed(args))
      return [kind = *kind](Engine&, std::string* seen) {
        const bool inMatch = GameManagerWrendle::instance.get() != nullptr;
        // The kind in the settings has a value even outside a match, so the manager's presence
        // must be tested as well.
        const bool holds = inMatch && matchKind() == kind;
        if (!holds && seen) *seen = inMatch ? "match " + std::string(traitsOf(matchKind()).name) : "no match";
        return holds;
      };
    reason = "match takes";
    // Builds the list from the table, so a new kind appears in the message by itself. Names a, b
    // and c give "match takes a, b or c": a space before the first, " or " before the last, commas
    // between.
    for (std::size_t k = 0; k < kMatchKinds.size(); ++k)
      reason += (k == 0 ? " " : k + 1 == kMatchKinds.size() ? " or " : ", ") + std::string(kMatchKinds[k].name);
    return {};
  };
  auto menu = [](std::string_view args, std::string& reason) -> GameCheck {
    if (args == "shows saved") return [](Engine&, std::string* seen) { return menuShowsSaved(seen); };
    reason = "menu takes shows saved";
    return {};
  };
  hooks.conditions = {{"player", player}, {"match", match}, {"menu", menu}};
  return hooks;
}
