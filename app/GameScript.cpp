#include "app/GameScript.h"

#include <algorithm>
#include <cmath>

#include "input/Virtualjoystick.h"
#include "match/Autopilot.h"
#include "match/GameManagerWrendle.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "snake/Snake.h"

using platform::Engine;
using platform::Vector2;

namespace {

constexpr const char* kAutopilotName = "Autopilot";
// A finger this far out (in base radii) deflects the stick fully in every layout.
constexpr float kFullReach = 1.25f;

bool joystickFinger(Engine&, float x, float z, Vector2& press, Vector2& hold) {
  Virtualjoystick* stick = Virtualjoystick::mee.get();
  platform::GameObject* base = stick ? stick->ControlsBackImg.get() : nullptr;
  if (!stick || !base || !base->activeInHierarchy()) return false;
  const auto* rt = base->getComponent<platform::RectTransform>();
  if (!rt) return false;
  const platform::RectF r = rt->rect();
  const Vector2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  const float length = std::sqrt(x * x + z * z);
  const float reach = length > 1e-6f ? r.w * 0.5f * kFullReach * std::min(length, 1.0f) / length : 0.0f;
  // Local y is up on screen, which is the arena's +z under the camera.
  press = rt->localToScreen().apply(centre);
  hold = rt->localToScreen().apply({centre.x + x * reach, centre.y + z * reach});
  return true;
}

bool playerAlive() {
  const Snake* s = Snake::player.get();
  return s && s->gameObject().activeInHierarchy() && !s->dieing;
}

}  // namespace

void setAutopilot(Engine& engine, bool on) {
  platform::GameObject* pilot = nullptr;
  engine.forEachObject([&](platform::GameObject& o) {
    if (!pilot && o.getComponent<Autopilot>()) pilot = &o;
  });
  if (on && !pilot) {
    platform::GameObject& o = engine.createObject(kAutopilotName);
    engine.dontDestroyOnLoad(o);  // steers again after a reload of the match
    o.addComponent<Autopilot>();
  } else if (!on && pilot) {
    pilot->setActive(false);  // lets go of the axes and the booster now
    engine.destroy(*pilot);
  }
}

platform::ScriptHooks gameScriptHooks() {
  platform::ScriptHooks hooks;
  hooks.joystick = joystickFinger;
  hooks.autopilot = [](Engine& engine, bool on) {
    setAutopilot(engine, on);
    return true;
  };
  hooks.knowsCondition = [](std::string_view word, std::string_view args, std::string& reason) {
    if (word != "player") return false;
    if (args == "alive" || args == "dead") return true;
    reason = "player takes alive or dead";
    return false;
  };
  hooks.condition = [](Engine&, std::string_view, std::string_view args, std::string* seen) {
    const bool alive = playerAlive();
    const bool inMatch = GameManagerWrendle::instance.get() != nullptr;
    const bool holds = args == "alive" ? alive : (inMatch && !alive);
    if (!holds && seen) *seen = !inMatch ? "no match" : (alive ? "player alive" : "player dead");
    return holds;
  };
  return hooks;
}
