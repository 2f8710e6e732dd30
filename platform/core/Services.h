#pragma once
// The engine's typed registry of services: at most one entry per type, found in constant time.
//
// An entry is either a component (an advert manager, a popup stack, a page: held by Ref, so a
// destroyed component is simply absent) or an object the registry owns (the match settings, the
// preference store). Each type declares its lifetime once, as `static constexpr
// platform::Lifetime kLifetime`: App entries stay until the engine goes; Scene entries are
// dropped when the next scene loads (a scene component is gone by then anyway). A type without
// the declaration is a Scene service.
//
// Finding never creates: a missing service reads as null. Two engines share nothing, so a test
// gets fresh state by making an engine.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/Check.h"
#include "platform/core/Handle.h"

namespace platform {

enum class Lifetime { App, Scene };

template <class T>
constexpr Lifetime lifetimeOf() {
  if constexpr (requires { T::kLifetime; }) {
    return T::kLifetime;
  } else {
    return Lifetime::Scene;
  }
}

class Services {
 public:
  Services() = default;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // The entry for T; null when none is registered or its component is gone.
  template <class T>
  [[nodiscard]] T* find() const noexcept {
    return static_cast<T*>(findEntry(idOf<T>()));
  }
  // find(), for callers that cannot do without: a missing service fails the check named `call`.
  template <class T>
  [[nodiscard]] T* require(const char* call) const noexcept {
    T* t = find<T>();
    if (!t) checkFailed(call, "the service is not registered");
    return t;
  }

  // Registers a component as the T of this engine, replacing any other. Null removes the entry.
  template <class T, class C>
  void setComponent(C* component) {
    static_assert(std::is_convertible_v<C*, T*>);
    setComponentEntry(idOf<T>(), static_cast<T*>(component), component ? component->handle() : ObjectHandle{},
                      lifetimeOf<T>());
  }
  // Removes the T entry when it is `component` (a component leaving does not remove a successor).
  template <class T>
  void forgetComponent(const T* component) {
    const std::size_t id = idOf<T>();
    if (id < entries_.size() && entries_[id].object == component) entries_[id] = Entry{};
  }
  // A role played by a component of another type (the player's Snake): the entry is keyed by
  // `Key`, holds a `T`.
  template <class Key, class T>
  void setRole(T* component) {
    setComponentEntry(idOf<Key>(), component, component ? component->handle() : ObjectHandle{}, lifetimeOf<Key>());
  }
  template <class Key, class T>
  [[nodiscard]] T* findRole() const noexcept {
    return static_cast<T*>(findEntry(idOf<Key>()));
  }

  // Makes the registry the owner of `service` as the T of this engine, replacing any other.
  template <class T>
  T& install(std::unique_ptr<T> service) {
    TWISTREL_CHECK(service != nullptr, "Services::install", "no service given");
    Entry& e = slot(idOf<T>());
    e = Entry{};
    e.owned = Owned(service.release(), [](void* p) { delete static_cast<T*>(p); });
    e.object = e.owned.get();
    e.lifetime = lifetimeOf<T>();
    return *static_cast<T*>(e.object);
  }
  // The owned T, made with `args` when there is none yet: for state the engine keeps (settings,
  // tables), never for a component, which is found and not made.
  template <class T, class... Args>
  T& obtain(Args&&... args) {
    if (T* t = find<T>()) return *t;
    return install(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // The owned T, made by `makeDefault` (a std::unique_ptr<T>) when none is installed: for a
  // service with a stand-in (a store in memory, adverts that never load).
  template <class T, class F>
  T& findOr(F&& makeDefault) {
    if (T* t = find<T>()) return *t;
    return install(std::unique_ptr<T>(makeDefault()));
  }
  // Installs `service` as the T (null: none, so the next findOr makes its stand-in) and returns
  // the previous owned one.
  template <class T>
  std::unique_ptr<T> replace(std::unique_ptr<T> service) {
    std::unique_ptr<T> previous = release<T>();
    if (service) install(std::move(service));
    return previous;
  }
  // Gives up ownership of T's entry (null when it holds none).
  template <class T>
  std::unique_ptr<T> release() {
    const std::size_t id = idOf<T>();
    if (id >= entries_.size() || !entries_[id].owned) return nullptr;
    T* t = static_cast<T*>(entries_[id].owned.release());
    entries_[id] = Entry{};
    return std::unique_ptr<T>(t);
  }

  // Drops every Scene entry (the engine does this when a scene loads).
  void endScene();
  // Drops everything, owned services last first (the engine does this before it goes).
  void clear();

 private:
  using Owned = std::unique_ptr<void, void (*)(void*)>;
  struct Entry {
    void* object = nullptr;
    ObjectHandle handle{};               // a component's; none for an owned service
    Owned owned{nullptr, [](void*) {}};  // an owned service, with its type's deleter
    Lifetime lifetime = Lifetime::Scene;
  };
  static std::size_t nextId() noexcept;
  [[nodiscard]] void* findEntry(std::size_t id) const noexcept {
    if (id >= entries_.size()) return nullptr;
    const Entry& e = entries_[id];
    if (e.object == nullptr) return nullptr;
    if (!e.handle.isNone() && ObjectRegistry::resolve(e.handle) == nullptr) return nullptr;
    return e.object;
  }
  void setComponentEntry(std::size_t id, void* object, ObjectHandle handle, Lifetime lifetime) {
    Entry& e = slot(id);
    e = Entry{};
    e.object = object;
    e.handle = handle;
    e.lifetime = lifetime;
  }
  template <class T>
  static std::size_t idOf() noexcept {
    static const std::size_t id = nextId();
    return id;
  }
  Entry& slot(std::size_t id) {
    if (id >= entries_.size()) entries_.resize(id + 1);
    return entries_[id];
  }
  std::vector<Entry> entries_;
};

}  // namespace platform
