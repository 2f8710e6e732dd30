#include "platform/app/ScriptPlayer.h"

#include <SDL2/SDL_events.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/render/FrameCapture.h"
#include "platform/app/SdlEventPump.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/TextFile.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Utf8.h"

namespace platform {
namespace {

constexpr double kTimeSlack = 1e-6;
constexpr double kTapGrace = 2.0;  // seconds a tap waits for its widget to become tappable and settle
constexpr int kTapFinger = 1;    // fingers of their own, so a tap never lands in a steering drag
constexpr int kSteerFinger = 2;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first word of `s`; `s` keeps the trimmed rest.
std::string_view word(std::string_view& s) {
  s = trim(s);
  std::size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  const std::string_view w = s.substr(0, end);
  s = trim(s.substr(end));
  return w;
}

bool parseNumber(std::string_view s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

bool seconds(std::string_view s, double& out) { return parseNumber(s, out) && out >= 0.0; }

struct KeyName {
  const char* name;
  int scancode;
};
constexpr KeyName kKeys[] = {{"back", SDL_SCANCODE_AC_BACK}, {"space", SDL_SCANCODE_SPACE}, {"left", SDL_SCANCODE_LEFT},
                             {"right", SDL_SCANCODE_RIGHT},  {"up", SDL_SCANCODE_UP},       {"down", SDL_SCANCODE_DOWN},
                             {"escape", SDL_SCANCODE_ESCAPE}};

// Does `o` and its direct parents spell the path's segments, the last one being `o` itself?
bool matchesPath(const GameObject& o, std::string_view path) {
  const GameObject* at = &o;
  while (true) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!at || at->name() != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    const Transform* parent = at->transform().parent();
    at = parent ? &parent->gameObject() : nullptr;
  }
}

// The text a label or input field shows; false when the object has neither.
bool shownText(const GameObject& o, std::string_view& out) {
  if (const auto* f = o.getComponent<InputField>()) {
    out = f->text();
    return true;
  }
  if (const auto* l = o.getComponent<Label>()) {
    out = l->text();
    return true;
  }
  return false;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

}  // namespace

// ---- reading ---------------------------------------------------------------------------------

bool ScriptPlayer::parse(std::string_view text, ScriptHooks hooks, std::string& error) {
  hooks_ = std::move(hooks);
  commands_.clear();
  pc_ = 0;
  stepIndex_ = 0;
  finished_ = false;
  exitCode_ = kPassed;
  message_.clear();
  drawsFrames_ = false;
  text = withoutByteOrderMark(text);
  int number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = text.substr(start, end - start);
    ++number;
    // Checked before anything of the line goes into a message.
    if (const std::string why = whyNotText(line); !why.empty()) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (!parseLine(line, number, error)) return false;
    start = end + 1;
  }
  found_.reserve(16);
  return true;
}

bool ScriptPlayer::parseCondition(std::string_view text, Condition& out, std::string& reason) const {
  std::string_view rest = text;
  const std::string_view w = word(rest);
  out.word = std::string(w);
  auto oneName = [&](CondKind kind) {
    std::string_view r = rest;
    const std::string_view name = word(r);
    if (name.empty() || !r.empty()) {
      reason = std::string(w) + " takes one name";
      return false;
    }
    out.kind = kind;
    out.name = std::string(name);
    return true;
  };
  if (w == "scene") return oneName(CondKind::Scene);
  if (w == "visible") return oneName(CondKind::Visible);
  if (w == "hidden") return oneName(CondKind::Hidden);
  if (w == "text" || w == "pref") {
    std::string_view r = rest;
    const std::string_view name = word(r);
    if (name.empty()) {
      reason = std::string(w) + (w == "text" ? " takes a name and a text" : " takes a key and a value");
      return false;
    }
    out.kind = w == "text" ? CondKind::Text : CondKind::Pref;
    out.name = std::string(name);
    out.value = std::string(r);
    return true;
  }
  if (hooks_.knowsCondition && hooks_.knowsCondition(w, rest, reason)) {
    out.kind = CondKind::Game;
    out.value = std::string(rest);
    return true;
  }
  if (reason.empty()) reason = w.empty() ? "a condition is missing" : "unknown condition '" + std::string(w) + "'";
  return false;
}

bool ScriptPlayer::parseLine(std::string_view line, int number, std::string& error) {
  std::string_view rest = trim(line);
  if (rest.empty() || rest.front() == '#') return true;
  const std::string_view cmd = word(rest);
  Command c;
  c.line = number;
  auto bad = [&](const std::string& why) {
    error = "script line " + std::to_string(number) + ": " + why;
    return false;
  };
  auto optionalSeconds = [&](std::string_view s, double fallback, double& out) {
    if (s.empty()) {
      out = fallback;
      return true;
    }
    return seconds(s, out);
  };

  if (cmd == "wait") {
    c.kind = Kind::Wait;
    if (!seconds(rest, c.seconds)) return bad("wait takes a number of seconds");
  } else if (cmd == "wait-until" || cmd == "expect") {
    c.kind = cmd == "expect" ? Kind::Expect : Kind::WaitUntil;
    c.seconds = kDefaultTimeout;
    std::string_view condText = rest;
    if (c.kind == Kind::WaitUntil) {
      // A trailing number is the timeout, except where the condition's value runs to the end.
      std::string_view probe = rest;
      const std::string_view first = word(probe);
      if (first != "text" && first != "pref") {
        const std::size_t space = rest.find_last_of(" \t");
        double s = 0.0;
        if (space != std::string_view::npos && parseNumber(rest.substr(space + 1), s)) {
          if (s < 0.0) return bad("wait-until takes a timeout of zero or more seconds");
          c.seconds = s;
          condText = trim(rest.substr(0, space));
        }
      }
    }
    std::string reason;
    if (!parseCondition(condText, c.cond, reason)) return bad(reason);
  } else if (cmd == "tap") {
    c.kind = Kind::Tap;
    c.name = std::string(word(rest));
    if (c.name.empty() || !rest.empty()) return bad("tap takes one name");
  } else if (cmd == "type") {
    c.kind = Kind::Type;
    c.name = std::string(word(rest));
    if (c.name.empty()) return bad("type takes a name and a text");
    c.text = std::string(rest);
  } else if (cmd == "key") {
    c.kind = Kind::Key;
    const std::string_view k = word(rest);
    for (const KeyName& kn : kKeys)
      if (k == kn.name) c.scancode = kn.scancode;
    if (c.scancode == 0) return bad("unknown key '" + std::string(k) + "' (back, space, left, right, up, down, escape)");
    c.name = std::string(k);
    if (!optionalSeconds(rest, 0.0, c.seconds)) return bad("key takes a key and a number of seconds");
  } else if (cmd == "steer") {
    c.kind = Kind::Steer;
    double x = 0.0, z = 0.0;
    if (!parseNumber(word(rest), x) || !parseNumber(word(rest), z)) return bad("steer takes a direction X Z and a number of seconds");
    c.x = static_cast<float>(x);
    c.z = static_cast<float>(z);
    if (!optionalSeconds(rest, 0.0, c.seconds)) return bad("steer takes a direction X Z and a number of seconds");
  } else if (cmd == "autopilot") {
    c.kind = Kind::Autopilot;
    if (rest != "on" && rest != "off") return bad("autopilot takes on or off");
    c.on = rest == "on";
  } else if (cmd == "screenshot") {
    c.kind = Kind::Screenshot;
    if (rest.empty()) return bad("screenshot takes a file name");
    c.name = std::string(rest);
    drawsFrames_ = true;
  } else if (cmd == "quit") {
    c.kind = Kind::Quit;
    if (!rest.empty()) return bad("quit takes nothing");
  } else {
    return bad("unknown command '" + std::string(cmd) + "'");
  }
  commands_.push_back(std::move(c));
  return true;
}

// ---- conditions ------------------------------------------------------------------------------

void ScriptPlayer::findAll(const Engine& engine, std::string_view path, std::vector<GameObject*>& out) {
  out.clear();
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  engine.forEachObject([&](GameObject& o) {
    if (o.name() == last && matchesPath(o, path)) out.push_back(&o);
  });
}

bool ScriptPlayer::holds(Engine& engine, const Condition& c, std::string* seen, bool* unknown) {
  switch (c.kind) {
    case CondKind::Scene: {
      const std::string& now = engine.scenes().activeSceneName();
      if (now == c.name) return true;
      if (seen) *seen = "scene " + now;
      return false;
    }
    case CondKind::Visible:
    case CondKind::Hidden: {
      findAll(engine, c.name, found_);
      if (found_.empty()) {
        if (unknown) *unknown = true;
        if (seen) *seen = "no object named " + c.name;
        return false;
      }
      bool active = false;
      for (const GameObject* o : found_) active = active || o->activeInHierarchy();
      const bool wanted = c.kind == CondKind::Visible;
      if (active == wanted) return true;
      if (seen) *seen = active ? "visible" : "hidden";
      return false;
    }
    case CondKind::Text: {
      findAll(engine, c.name, found_);
      if (found_.empty()) {
        if (unknown) *unknown = true;
        if (seen) *seen = "no object named " + c.name;
        return false;
      }
      // The active one when there are several of that name.
      const GameObject* pick = found_.size() == 1 ? found_.front() : nullptr;
      int active = 0;
      for (const GameObject* o : found_)
        if (o->activeInHierarchy()) {
          pick = o;
          ++active;
        }
      if (!pick || active > 1) {
        if (seen) *seen = "several objects named " + c.name;
        return false;
      }
      std::string_view shown;
      if (!shownText(*pick, shown)) {
        if (seen) *seen = "no text on " + c.name;
        return false;
      }
      if (shown == c.value) return true;
      if (seen) *seen = quoted(shown);
      return false;
    }
    case CondKind::Pref: {
      const PreferenceStore& store = preferences();
      char text[64];
      switch (store.typeOf(c.name)) {
        case PreferenceStore::ValueType::None:
          if (seen) *seen = "no value";
          return false;
        case PreferenceStore::ValueType::Int: {
          const std::int32_t v = store.getInt(c.name);
          double want = 0.0;
          if (parseNumber(c.value, want) && want == static_cast<double>(v)) return true;
          std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
          if (seen) *seen = text;
          return false;
        }
        case PreferenceStore::ValueType::Float: {
          const float v = store.getFloat(c.name);
          double want = 0.0;
          if (parseNumber(c.value, want) && static_cast<float>(want) == v) return true;
          std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
          if (seen) *seen = text;
          return false;
        }
        case PreferenceStore::ValueType::String: {
          const std::string v = store.getString(c.name);
          if (v == c.value) return true;
          if (seen) *seen = quoted(v);
          return false;
        }
      }
      return false;
    }
    case CondKind::Game:
      return hooks_.condition && hooks_.condition(engine, c.word, c.value, seen);
  }
  return false;
}

std::string ScriptPlayer::describe(const Condition& c) {
  switch (c.kind) {
    case CondKind::Text: return "text " + c.name + " " + quoted(c.value);
    case CondKind::Pref: return "pref " + c.name + " " + c.value;
    case CondKind::Game: return c.word + (c.value.empty() ? "" : " " + c.value);
    default: return c.word + " " + c.name;
  }
}

// ---- running ---------------------------------------------------------------------------------

void ScriptPlayer::next() noexcept {
  ++pc_;
  stepIndex_ = 0;
}

void ScriptPlayer::finish(int code, std::string message) {
  finished_ = true;
  exitCode_ = code;
  message_ = std::move(message);
}

void ScriptPlayer::fail(const Command& c, const std::string& expected, const std::string& seen) {
  finish(kFailed, "script line " + std::to_string(c.line) + ": expected " + expected + ", got " + seen);
}

void ScriptPlayer::broken(const Command& c, const std::string& what) {
  finish(kBroken, "script line " + std::to_string(c.line) + ": " + what);
}

bool ScriptPlayer::finger(Engine& engine, std::uint32_t type, int fingerId, Vector2 pixels) {
  auto* pump = engine.findModule<SdlEventPump>();
  auto* ui = engine.findModule<UiModule>();
  if (!pump || !ui) return false;
  const Vector2 size = ui->screenSize();
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = fingerId;
  e.tfinger.x = size.x > 0.0f ? pixels.x / size.x : 0.0f;
  e.tfinger.y = size.y > 0.0f ? pixels.y / size.y : 0.0f;
  e.tfinger.pressure = 1.0f;
  pump->handle(e);
  return true;
}

bool ScriptPlayer::key(Engine& engine, int scancode, bool down) {
  auto* pump = engine.findModule<SdlEventPump>();
  if (!pump) return false;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
  pump->handle(e);
  return true;
}

void ScriptPlayer::text(Engine& engine, std::string_view utf8) {
  auto* pump = engine.findModule<SdlEventPump>();
  if (!pump) return;
  // An SDL text event holds at most 31 bytes: long text comes in several, cut between characters.
  constexpr std::size_t kChunk = sizeof(SDL_TextInputEvent::text) - 1;
  while (!utf8.empty()) {
    std::size_t n = std::min(utf8.size(), kChunk);
    while (n < utf8.size() && n > 0 && utf8::isContinuation(utf8[n])) --n;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.type = SDL_TEXTINPUT;
    std::memcpy(e.text.text, utf8.data(), n);
    e.text.text[n] = '\0';
    pump->handle(e);
    utf8.remove_prefix(n);
  }
}

GameObject* ScriptPlayer::tapTarget(Engine& engine, const Command& c, bool report) {
  findAll(engine, c.name, found_);
  if (found_.empty()) {
    broken(c, "unknown object '" + c.name + "'");
    return nullptr;
  }
  GameObject* target = nullptr;
  int active = 0;
  for (GameObject* o : found_)
    if (o->activeInHierarchy()) {
      target = o;
      ++active;
    }
  const std::string what = "a tap on " + c.name;
  if (active > 1) {
    fail(c, what, std::to_string(active) + " visible objects named " + c.name + " (use Parent/Child)");
    return nullptr;
  }
  if (active == 0) {
    if (report) fail(c, what, c.name + " hidden");
    return nullptr;
  }
  const auto* rt = target->getComponent<RectTransform>();
  auto* ui = engine.findModule<UiModule>();
  if (!rt || !ui) {
    fail(c, what, c.name + " is not a widget");
    return nullptr;
  }
  if (const auto* s = target->getComponent<Selectable>(); s && !s->isInteractable()) {
    if (report) fail(c, what, c.name + " not interactable");
    return nullptr;
  }
  const RectF r = rt->screenRect();
  if (r.w < 2.0f || r.h < 2.0f) {
    if (report) fail(c, what, c.name + " with no size on screen");
    return nullptr;
  }
  // A widget still moving or growing in is waited for; one that never settles (a pulsing
  // button) is tapped once the wait is over.
  if (!report)
    for (const Transform* t = &target->transform(); t; t = t->parent())
      if (Tween::isTweening(t->gameObject())) return nullptr;
  at_ = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  // The finger lands on whatever is topmost there: it must be the widget or part of it.
  GameObject* hit = ui->raycast(at_);
  bool inside = false;
  for (const GameObject* h = hit; h && !inside; h = h->transform().parent() ? &h->transform().parent()->gameObject() : nullptr)
    inside = h == target;
  if (!inside) {
    if (report) fail(c, what, hit ? c.name + " covered by " + hit->name() : c.name + " taking no presses");
    return nullptr;
  }
  return target;
}

bool ScriptPlayer::step(Engine& engine, Command& c) {
  const double now = Time::unscaledTimeAsDouble();
  switch (c.kind) {
    case Kind::Wait:
      if (stepIndex_ == 0) {
        until_ = now + c.seconds;
        stepIndex_ = 1;
      }
      if (now + kTimeSlack < until_) return false;
      next();
      return true;

    case Kind::WaitUntil:
      if (stepIndex_ == 0) {
        until_ = now + c.seconds;
        stepIndex_ = 1;
      }
      if (holds(engine, c.cond, nullptr, nullptr)) {
        next();
        return true;
      }
      if (now + kTimeSlack < until_) return false;
      [[fallthrough]];
    case Kind::Expect: {
      std::string seen;
      bool unknown = false;
      if (holds(engine, c.cond, &seen, &unknown)) {
        next();
        return true;
      }
      if (unknown) {
        broken(c, "unknown object '" + c.cond.name + "'");
      } else {
        char after[48] = "";
        if (c.kind == Kind::WaitUntil) std::snprintf(after, sizeof after, " within %g s", c.seconds);
        fail(c, describe(c.cond) + after, seen);
      }
      return false;
    }

    case Kind::Tap:
    case Kind::Type:
      switch (stepIndex_) {
        case 0:
          // As a person waits for a button to appear, a tap waits a moment for its widget to
          // show, grow in and come out from under anything covering it.
          until_ = now + kTapGrace;
          stepIndex_ = 1;
          [[fallthrough]];
        case 1:
          if (!tapTarget(engine, c, now + kTimeSlack >= until_)) return false;
          finger(engine, SDL_FINGERDOWN, kTapFinger, at_);
          stepIndex_ = 2;
          return false;
        case 2:
          finger(engine, SDL_FINGERUP, kTapFinger, at_);
          stepIndex_ = c.kind == Kind::Tap ? 4 : 3;
          return false;
        case 3: {
          auto* ui = engine.findModule<UiModule>();
          InputField* field = ui ? ui->focusedField() : nullptr;
          findAll(engine, c.name, found_);
          bool ours = false;
          for (const GameObject* o : found_) ours = ours || (field && &field->gameObject() == o);
          if (!ours) {
            fail(c, "input field " + c.name + " to take the text", field ? field->gameObject().name() + " focused" : "no field focused");
            return false;
          }
          for (std::size_t n = utf8::length(field->text()); n > 0; --n) {
            key(engine, SDL_SCANCODE_BACKSPACE, true);
            key(engine, SDL_SCANCODE_BACKSPACE, false);
          }
          text(engine, c.text);
          key(engine, SDL_SCANCODE_RETURN, true);
          key(engine, SDL_SCANCODE_RETURN, false);
          stepIndex_ = 4;
          return false;
        }
        default:
          next();
          return true;
      }

    case Kind::Key:
      switch (stepIndex_) {
        case 0:
          if (!key(engine, c.scancode, true)) {
            broken(c, "no keyboard path in this run");
            return false;
          }
          until_ = now + c.seconds;
          stepIndex_ = 1;
          return false;
        case 1:
          if (now + kTimeSlack < until_) return false;
          key(engine, c.scancode, false);
          stepIndex_ = 2;
          return false;
        default:
          next();
          return true;
      }

    case Kind::Steer:
      switch (stepIndex_) {
        case 0: {
          Vector2 press{}, hold{};
          if (!hooks_.joystick || !hooks_.joystick(engine, c.x, c.z, press, hold)) {
            fail(c, "a joystick to steer", "none in scene " + engine.scenes().activeSceneName());
            return false;
          }
          at_ = hold;
          finger(engine, SDL_FINGERDOWN, kSteerFinger, press);
          stepIndex_ = 1;
          return false;
        }
        case 1:
          finger(engine, SDL_FINGERMOTION, kSteerFinger, at_);
          until_ = now + c.seconds;
          stepIndex_ = 2;
          return false;
        case 2:
          if (now + kTimeSlack < until_) return false;
          finger(engine, SDL_FINGERUP, kSteerFinger, at_);
          stepIndex_ = 3;
          return false;
        default:
          next();
          return true;
      }

    case Kind::Autopilot:
      if (!hooks_.autopilot || !hooks_.autopilot(engine, c.on)) {
        fail(c, "an autopilot", "none in this game");
        return false;
      }
      next();
      return true;

    case Kind::Screenshot: {
      auto* capture = engine.findModule<FrameCapture>();
      if (stepIndex_ == 0) {
        if (!capture) {
          broken(c, "no frame capture in this run");
          return false;
        }
        capture->captureNext(c.name);
        stepIndex_ = 1;
        return false;
      }
      if (!capture->lastRequestSaved()) {
        fail(c, "a picture saved to " + c.name, "no frame drawn or the file not written");
        return false;
      }
      next();
      return true;
    }

    case Kind::Quit:
      finish(kPassed, {});
      return false;
  }
  return false;
}

bool ScriptPlayer::beforeFrame(Engine& engine) {
  // A scene that has just been built gets its first frame (its pages' start steps) before
  // anything else happens, as a person only sees a screen once it is drawn.
  if (const int loads = engine.scenes().loadCount(); loads != seenLoads_) {
    seenLoads_ = loads;
    return !finished_;
  }
  while (!finished_) {
    if (pc_ >= commands_.size()) {
      finish(kPassed, {});
      break;
    }
    if (!step(engine, commands_[pc_])) break;
  }
  return !finished_;
}

}  // namespace platform
