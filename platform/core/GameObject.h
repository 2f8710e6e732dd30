/*
 * Holds the state of one node of the scene tree and answers component lookups on it, below it and
 * above it. addComponent builds the component and hands it to attach, which binds it to this
 * object and registers it with the engine. The lookups go through components_ in the order of
 * adding, match by dynamic_cast and pass over components marked destroyed; the tree-wide ones move
 * from object to object through transform_.
 */
#pragma once
// A scene object: name, tag, layer, activation, a Transform and owned components.
// Only the Engine creates and destroys GameObjects (createGameObject / destroy).
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

class Engine;

class GameObject {
 public:
  // The registry and each component's owner_ hold this object's address, so it can be neither
  // copied nor moved.
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  [[nodiscard]] ObjectHandle handle() const noexcept { return handle_; }
  [[nodiscard]] Engine& engine() const noexcept { return *engine_; }
  [[nodiscard]] Transform& transform() noexcept { return transform_; }
  [[nodiscard]] const Transform& transform() const noexcept { return transform_; }

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  [[nodiscard]] bool compareTag(const char* t) const noexcept { return tag_ == t; }
  [[nodiscard]] int layer() const noexcept { return layer_; }
  void setLayer(int layer) noexcept;

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_; }
  // Fires awake/onEnable or onDisable synchronously where active-in-hierarchy really changes.
  void setActive(bool active);
  [[nodiscard]] bool isDestroyed() const noexcept { return destroyPending_; }

  // T's constructor runs before attach sets the owner and handle, so it can't rely on either. The
  // returned reference stays owned by this object.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    attach(std::move(owned), hookMaskOf<T>());
    return ref;
  }
  template <class T>
  [[nodiscard]] T* getComponent() const noexcept {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  // Appends to out without clearing it, so the results of several calls add up.
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first, this object first; inactive objects only when includeInactive.
  template <class T>
  [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const noexcept {
    // An inactive object is passed over, yet its children are still visited.
    if (includeInactive || activeInHierarchy_)
      if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_) getComponents(out);
    for (Transform* c : transform_.children()) c->gameObject().getComponentsInChildren(out, includeInactive);
  }
  // Starts at this object itself, so a match here wins over one further up; activation is not
  // considered.
  template <class T>
  [[nodiscard]] T* getComponentInParent() const noexcept {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
  }
  [[nodiscard]] GameObject& root() noexcept { return transform_.root().gameObject(); }
  // Can still contain components marked destroyed, which the lookups above skip.
  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const noexcept { return components_; }
  // Union of the hook bits of every component ever added (a cheap "does anyone listen" test).
  [[nodiscard]] std::uint32_t hooks() const noexcept { return hooks_; }

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  GameObject(Engine& engine, std::string name);
  void attach(std::unique_ptr<Component> c, std::uint32_t hooks);
  void onParentChanged(bool wasActive);
  // parentActive is the parent's activeInHierarchy_, or true for a root.
  void refreshActive(bool parentActive);

  Engine* engine_;
  // Still none while transform_ is being constructed; the constructor body fills it in.
  ObjectHandle handle_{};
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  // Cached combination of the parent's state and activeSelf_: a child with activeSelf_ true under
  // an inactive parent reads false here.
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool keepOnLoad_ = false;
  std::size_t slot_ = 0;  // index in the engine's object list
  std::uint32_t hooks_ = 0;
  // Held by pointer so that growth of the vector leaves component addresses, which the registry
  // and callers keep, unchanged.
  std::vector<std::unique_ptr<Component>> components_;
};

// Shows or hides an object the caller holds by Ref; nothing when it is gone.
inline void show(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.get()) o->setActive(on);
}

}  // namespace platform
