/*
 * Gives scene objects and their components registry handles, takes ownership of components, and
 * carries activation changes down the tree. setActive and onParentChanged both end in
 * refreshActive, which stores the new state, has the engine switch the components and then
 * recurses into the children. Hooks run inside that walk, so the object can change or disappear
 * midway.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string name) : engine_(&engine), transform_(*this), name_(std::move(name)) {
  handle_ = ObjectRegistry::acquire(this);
}

// Handles go back before the members are destroyed, so Refs already read as empty while component
// destructors run.
GameObject::~GameObject() {
  for (auto& c : components_)
    if (!c->handle_.isNone()) ObjectRegistry::release(c->handle_);
  ObjectRegistry::release(handle_);
}

void GameObject::setLayer(int layer) noexcept {
  const int clamped = layer < 0 ? 0 : (layer > 31 ? 31 : layer);
  if (clamped == layer_) return;
  layer_ = clamped;
  // Systems that mirror this object keep its layer too.
  transform_.queueObservers();
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint32_t hooks) {
  c->owner_ = this;
  c->handle_ = ObjectRegistry::acquire(c.get());
  c->hooks_ = hooks;
  hooks_ |= hooks;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Comes last, once owner, handle and hook mask are in place for the engine to read.
  engine_->registerComponent(ref);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active || destroyPending_) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::onParentChanged(bool wasActive) {
  Transform* p = transform_.parent();
  bool parentActive = p ? p->gameObject().activeInHierarchy() : true;
  if ((parentActive && activeSelf_) != wasActive) refreshActive(parentActive);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (!now) engine_->routines().stopOnObject(handle_);
  ObjectHandle self = handle_;
  // Hooks may add components or destroy things: iterate by index and re-check.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (now) {
      engine_->activateComponent(c);
    } else {
      engine_->deactivateComponent(c);
    }
    // The handle is checked first, since a hook may have destroyed this object and its members
    // with it. A differing state means a nested setActive already did its own walk, so this one
    // stops.
    if (!ObjectRegistry::resolve(self) || activeInHierarchy_ != now) return;
  }
  for (std::size_t i = 0; i < transform_.children_.size(); ++i) {
    GameObject& child = transform_.children_[i]->gameObject();
    child.refreshActive(activeInHierarchy_);
  }
}

}  // namespace platform
