/*
 * Decides whether a parsed condition holds at this moment and reports what was there instead when
 * it does not. conditionHolds visits the variant and lands in the `holds` overload for that kind
 * of condition. Kinds that name an object look it up with findScriptObjects, which also finds
 * inactive objects, and then let activeAmong sort out which are active. The scratch vector is
 * refilled by each lookup, so earlier results in it are lost. Nothing waits here: a caller that
 * wants to wait has to ask again.
 */
#include "platform/app/ScriptConditions.h"

#include <cstdint>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace platform {
namespace {

using namespace script;

// Does `o` and its direct parents spell the path's segments, the last one being `o` itself?
bool matchesPath(const GameObject& o, std::string_view path) {
  // Path and hierarchy are walked upward together: for `A/B/C`, `o` must be C, its parent B and
  // the next parent A. Parents above the first segment are not looked at, so a path need not start
  // at a root. Running out of parents early leaves `at` null, which fails on the next turn.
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
  // The input field is asked first, so its text wins on an object that has a label too.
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

// Finds the objects a condition names; false (with what was seen) when there are none.
bool found(const Engine& engine, const std::string& name, std::vector<GameObject*>& scratch, std::string* seen,
           bool* unknown) {
  findScriptObjects(engine, name, scratch);
  if (!scratch.empty()) return true;
  // Set to true here but never cleared, so the caller must start it at false.
  if (unknown) *unknown = true;
  if (seen) *seen = "no object named " + name;
  return false;
}

bool holds(Engine& engine, const InScene& c, std::vector<GameObject*>&, std::string* seen, bool*) {
  const std::string& now = engine.scenes().activeSceneName();
  if (now == c.name) return true;
  if (seen) *seen = "scene " + now;
  return false;
}

bool shown(Engine& engine, const std::string& name, bool wanted, std::vector<GameObject*>& scratch, std::string* seen,
           bool* unknown) {
  // A missing object fails both ways: `hidden` on a misspelt name does not pass. With three of one
  // name and one active, `visible` holds and `hidden` does not.
  if (!found(engine, name, scratch, seen, unknown)) return false;
  const bool active = activeAmong(scratch).count > 0;
  if (active == wanted) return true;
  if (seen) *seen = active ? "visible" : "hidden";
  return false;
}

bool holds(Engine& engine, const Visible& c, std::vector<GameObject*>& scratch, std::string* seen, bool* unknown) {
  return shown(engine, c.name, true, scratch, seen, unknown);
}

bool holds(Engine& engine, const Hidden& c, std::vector<GameObject*>& scratch, std::string* seen, bool* unknown) {
  return shown(engine, c.name, false, scratch, seen, unknown);
}

bool holds(Engine& engine, const TextIs& c, std::vector<GameObject*>& scratch, std::string* seen, bool* unknown) {
  if (!found(engine, c.name, scratch, seen, unknown)) return false;
  // The active one when there are several of that name.
  const ActiveObjects active = activeAmong(scratch);
  // With none active, a lone hidden object is still read; two hidden ones leave `pick` null and
  // fail as ambiguous. Inactive namesakes do not disturb a single active one.
  const GameObject* pick = active.count > 0 ? active.last : (scratch.size() == 1 ? scratch.front() : nullptr);
  if (!pick || active.count > 1) {
    if (seen) *seen = "several objects named " + c.name;
    return false;
  }
  std::string_view text;
  if (!shownText(*pick, text)) {
    if (seen) *seen = "no text on " + c.name;
    return false;
  }
  if (text == c.text) return true;
  if (seen) *seen = quoted(text);
  return false;
}

bool holds(Engine&, const PrefIs& c, std::vector<GameObject*>&, std::string* seen, bool*) {
  const PreferenceStore& store = preferences();
  char text[64];
  switch (store.typeOf(c.key)) {
    case PreferenceStore::ValueType::None:
      if (seen) *seen = "no value";
      return false;
    case PreferenceStore::ValueType::Int: {
      const std::int32_t v = store.getInt(c.key);
      // Compared as doubles, so a stored 5 matches `5` and `5.0` but not `5.5`. A VALUE that is no
      // number leaves `number` empty and cannot match.
      if (c.number && *c.number == static_cast<double>(v)) return true;
      std::snprintf(text, sizeof text, "%d", static_cast<int>(v));
      if (seen) *seen = text;
      return false;
    }
    case PreferenceStore::ValueType::Float: {
      const float v = store.getFloat(c.key);
      // VALUE is narrowed to float before comparing: 0.1 as a double differs from 0.1f, so
      // comparing as doubles would miss a stored 0.1f.
      if (c.number && static_cast<float>(*c.number) == v) return true;
      std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
      if (seen) *seen = text;
      return false;
    }
    case PreferenceStore::ValueType::String: {
      const std::string v = store.getString(c.key);
      if (v == c.value) return true;
      if (seen) *seen = quoted(v);
      return false;
    }
  }
  return false;
}

bool holds(Engine& engine, const GameCondition& c, std::vector<GameObject*>&, std::string* seen, bool*) {
  // An empty check counts as not holding. Filling `seen` is left to the game's check.
  return c.check && c.check(engine, seen);
}

}  // namespace

void findScriptObjects(const Engine& engine, std::string_view path, std::vector<GameObject*>& out) {
  out.clear();
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  engine.forEachObject([&](GameObject& o) {
    // The plain name comparison comes first, so parents are walked just for objects whose own name
    // fits.
    if (o.name() == last && matchesPath(o, path)) out.push_back(&o);
  });
}

ActiveObjects activeAmong(std::span<GameObject* const> found) noexcept {
  ActiveObjects active;
  for (GameObject* o : found)
    if (o->activeInHierarchy()) {
      active.last = o;
      ++active.count;
    }
  return active;
}

bool conditionHolds(Engine& engine, const Condition& condition, std::vector<GameObject*>& scratch, std::string* seen,
                    bool* unknown) {
  // The overload is chosen at compile time, so a kind added to Condition needs its own `holds`
  // here and an operator in describe before this builds.
  return std::visit([&](const auto& c) { return holds(engine, c, scratch, seen, unknown); }, condition);
}

std::string describe(const Condition& condition) {
  struct Describe {
    std::string operator()(const InScene& c) const { return "scene " + c.name; }
    std::string operator()(const Visible& c) const { return "visible " + c.name; }
    std::string operator()(const Hidden& c) const { return "hidden " + c.name; }
    std::string operator()(const TextIs& c) const { return "text " + c.name + " " + quoted(c.text); }
    std::string operator()(const PrefIs& c) const { return "pref " + c.key + " " + c.value; }
    std::string operator()(const GameCondition& c) const { return c.word + (c.args.empty() ? "" : " " + c.args); }
  };
  return std::visit(Describe{}, condition);
}

std::string_view objectNamed(const Condition& condition) noexcept {
  // The result is a view into the condition's own string and must not outlive it.
  if (const auto* c = std::get_if<Visible>(&condition)) return c->name;
  if (const auto* c = std::get_if<Hidden>(&condition)) return c->name;
  if (const auto* c = std::get_if<TextIs>(&condition)) return c->name;
  return {};
}

}  // namespace platform
