#pragma once
// Views of the current engine's services, for the static fields game classes are known by
// ("the instance", "the current match's settings"). They hold nothing themselves: every read
// goes to Engine::current().services(), so a fresh engine starts from nothing and two engines
// never share a value.
//
//   static inline platform::Registered<AdManager> _instance;   // AdManager::_instance->ShowRewarded()
//   static inline platform::Setting<&MatchSettings::levelNumber> levelNumber;  // ++levelNumber
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace platform {

// The component (or object) registered as T of the current engine, or as the role `Key` (a tag
// type, for "the snake the camera follows"). Reading finds, never creates; assigning registers
// it with its own engine, null removes it. Its lifetime is Key's (Services.h).
template <class T, class Key = T>
class Registered {
 public:
  Registered() = default;
  Registered(const Registered&) = delete;  // a view, never a value: read it with get()
  [[nodiscard]] T* get() const noexcept {
    if (!Engine::hasCurrent()) return nullptr;
    return Engine::current().services().template findRole<Key, T>();
  }
  T* operator->() const noexcept {
    T* p = get();
    if (!p) checkFailed("Registered::operator->", "no such instance is registered");
    return p;
  }
  T& operator*() const noexcept {
    T* p = get();
    if (!p) checkFatal("Registered::operator*", "no such instance is registered");
    return *p;
  }
  explicit operator bool() const noexcept { return get() != nullptr; }
  operator Ref<T>() const noexcept { return Ref<T>(get()); }  // NOLINT: reads as the Ref it stands for

  Registered& operator=(T* component) {
    if (!component) {
      reset();
    } else if constexpr (std::is_base_of_v<GameObject, T>) {
      component->engine().services().template setRole<Key, T>(component);
    } else {
      component->gameObject().engine().services().template setRole<Key, T>(component);
    }
    return *this;
  }
  Registered& operator=(const Ref<T>& ref) { return *this = ref.get(); }
  Registered& operator=(std::nullptr_t) {
    reset();
    return *this;
  }
  void reset() noexcept {
    if (Engine::hasCurrent()) Engine::current().services().template setRole<Key, T>(static_cast<T*>(nullptr));
  }
  friend bool operator==(const Registered& a, const T* b) noexcept { return a.get() == b; }
  friend bool operator==(const Registered& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
};

// A field of an engine-kept state object S (made with its defaults the first time any of its
// fields is touched, with S's lifetime: Scene unless S declares App), read and written like the plain
// static it stands for.
template <auto Member>
class Setting;

template <class S, class T, T S::*Member>
class Setting<Member> {
 public:
  using value_type = T;
  Setting() = default;
  Setting(const Setting&) = delete;  // a view, never a value (not even through printf's "...")
  [[nodiscard]] static T& ref() { return Engine::current().services().template obtain<S>().*Member; }
  operator T() const { return ref(); }  // NOLINT: reads as the value it stands for
  Setting& operator=(const T& v) {
    ref() = v;
    return *this;
  }
  Setting& operator=(const Setting& other) {
    ref() = other.ref();
    return *this;
  }
  Setting& operator++() {
    ++ref();
    return *this;
  }
  T operator++(int) { return ref()++; }
  Setting& operator--() {
    --ref();
    return *this;
  }
  Setting& operator+=(const T& v) {
    ref() += v;
    return *this;
  }
  Setting& operator-=(const T& v) {
    ref() -= v;
    return *this;
  }
  T* operator->() const { return &ref(); }
};

}  // namespace platform
