#pragma once
// Keeps ready-made inactive copies of a few templates and hands them out by name, so objects that
// come and go often (dropped pellets) are reused instead of created and destroyed. One per game
// scene, reachable through `Instance`. Main thread only.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Registered.h"
#include "platform/core/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace platform {
class Engine;
}

class PoolingSystem : public platform::Component {
 public:
  // One configured kind of pooled item.
  struct PoolingItem {
    platform::Template template_;  // copied to make the kind's items (`template` is a keyword)
    std::int32_t amount = 0;       // copies made at start; 0 or less means defaultPoolAmount
    std::string templateName;      // the name callers request items by (exact, case-sensitive)
  };

  // What a scene builder requires of a pool beyond every kind having a template.
  struct Requirements {
    std::span<const std::string_view> kindNames;  // kinds that must be configured
    // A check every kind's copy must pass, e.g. "carries a Food"; unset: none.
    std::function<bool(const platform::GameObject&)> itemCheck;
    std::string_view itemCheckName;  // what itemCheck looks for, for the message
  };

  // The pool of the loaded scene, set at its creation; empty once that pool is destroyed.
  static inline platform::Registered<PoolingSystem> Instance;

  std::vector<PoolingItem> poolingItems;  // lookup order
  // One list per kind, same order as poolingItems; built when the pool first becomes active.
  std::vector<std::vector<platform::Ref<platform::GameObject>>> pooledItems;
  std::int32_t defaultPoolAmount = 10;
  bool poolExpand = true;  // a kind whose copies are all in use may grow by one per request

  // Applied to each copy made at start (not to copies made by growth), before it is deactivated.
  // The food scene sets the pooled-pellet values here (isDestroyable, foodValue 3, glow shown).
  std::function<void(platform::GameObject&)> prepareStartCopy;

  void awake() override;
  void start() override;

  // A free (inactive) item of the named kind, growing the kind when allowed; nullptr when the name
  // is unknown, the kind is exhausted and may not grow, or the lists are not built yet. The item
  // stays inactive. Valid this frame; keep a Ref across frames.
  [[nodiscard]] platform::GameObject* GetPooledItem(std::string_view itemType);
  // A free item, activated; nullptr when there is none.
  platform::GameObject* InstantiateAPS(std::string_view itemType);
  // A free item placed at a world position and rotation, then activated; nullptr when there is none.
  platform::GameObject* InstantiateAPS(std::string_view itemType, platform::Vector3 itemPosition,
                                       platform::Quaternion itemRotation);
  // As above, and made a child of myParent (keeping the requested world placement) before activation.
  platform::GameObject* InstantiateAPS(std::string_view itemType, platform::Vector3 itemPosition,
                                       platform::Quaternion itemRotation, platform::GameObject& myParent);

  // Deactivates the object, which frees a pooled item; its place in the hierarchy is unchanged.
  static void DestroyAPS(platform::GameObject& myObject);
  // Emits particlesAmount particles at once when the object carries a particle system.
  static void PlayEffect(platform::GameObject& particleEffect, int particlesAmount);
  // Plays the clip of the object's own AudioSource once as a one-shot, when it carries one.
  static void PlaySound(platform::GameObject& soundSource);

  // Scene-building check of poolingItems: an empty text when the pool is usable, otherwise a
  // message naming the first bad kind (no template, a copy failing the requirement) or the first
  // missing kind. Builds one trial copy per kind inside a build bracket and destroys it before its
  // awake runs, so no component sees it.
  [[nodiscard]] std::string validate(platform::Engine& engine, const Requirements& required = {}) const;

 private:
  // Appends one inactive copy of the kind, a child of the pool; `prepared`: apply prepareStartCopy.
  platform::GameObject& addCopy(std::size_t kindIndex, bool prepared);
};
