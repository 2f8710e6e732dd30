#pragma once
// Finds widgets by name and taps them through the interface's pointer routing, as a finger would:
// the tap lands on whatever is topmost at the widget's centre.
#include <string_view>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace tapkit {

// Whether `o` is named by `path`: its name, or "Parent/Child" with direct parents.
inline bool named(const platform::GameObject& o, std::string_view path) {
  const platform::GameObject* at = &o;
  while (true) {
    const std::size_t slash = path.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!at || at->name() != last) return false;
    if (slash == std::string_view::npos) return true;
    path = path.substr(0, slash);
    const platform::Transform* parent = at->transform().parent();
    at = parent ? &parent->gameObject() : nullptr;
  }
}

// The one object named `name` (or a Parent/Child path) that is active in the hierarchy; null
// when none (or several).
inline platform::GameObject* shown(const platform::Engine& e, std::string_view name) {
  platform::GameObject* found = nullptr;
  int count = 0;
  e.forEachObject([&](platform::GameObject& o) {
    if (named(o, name) && o.activeInHierarchy()) {
      found = &o;
      ++count;
    }
  });
  return count == 1 ? found : nullptr;
}

// Any object named `name`, shown or not.
inline platform::GameObject* any(const platform::Engine& e, std::string_view name) {
  platform::GameObject* found = nullptr;
  e.forEachObject([&](platform::GameObject& o) {
    if (!found && named(o, name)) found = &o;
  });
  return found;
}

// Presses and releases the centre of the shown widget `name`; false (with a test failure) when
// it is not shown or something else lies on top of it there.
inline bool tap(platform::Engine& e, std::string_view name) {
  platform::GameObject* target = shown(e, name);
  if (!target) {
    ADD_FAILURE() << "no single shown widget named " << name;
    return false;
  }
  auto& ui = e.module<platform::UiModule>();
  ui.refreshCanvases();
  const platform::RectF r = target->getComponent<platform::RectTransform>()->screenRect();
  const platform::Vector2 at{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  platform::GameObject* hit = ui.raycast(at);
  bool inside = false;
  for (const platform::GameObject* h = hit; h && !inside;
       h = h->transform().parent() ? &h->transform().parent()->gameObject() : nullptr)
    inside = h == target;
  if (!inside) {
    ADD_FAILURE() << name << " is covered by " << (hit ? hit->name() : std::string("nothing that takes presses"));
    return false;
  }
  ui.pointerDown(0, at);
  ui.pointerUp(0, at);
  return true;
}

}  // namespace tapkit
