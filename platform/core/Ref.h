#pragma once
// Weak handle to a GameObject, Transform or Component: reads as empty once its object is
// destroyed. Keep Refs, never raw pointers, in anything that lives across frames.
#include <type_traits>

#include "platform/core/Check.h"
#include "platform/core/Handle.h"

namespace platform {

template <class T>
class Ref {
 public:
  constexpr Ref() noexcept = default;
  constexpr Ref(std::nullptr_t) noexcept {}
  Ref(T* object) noexcept {  // NOLINT: implicit on purpose, like assigning a reference in a scene
    if (object) {
      handle_ = object->handle();
      ptr_ = object;
    }
  }
  Ref(T& object) noexcept : Ref(&object) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : handle_(other.handle()), ptr_(other.get()) {}

  // Null once the object is destroyed.
  [[nodiscard]] T* get() const noexcept { return ptr_ && ObjectRegistry::resolve(handle_) ? ptr_ : nullptr; }
  // Checked: an empty Ref fails (null in release builds, where the member access then faults).
  T* operator->() const noexcept {
    T* p = get();
    if (!p) checkFailed("Ref::operator->", "the object is gone or was never set");
    return p;
  }
  // Fatal on an empty Ref: a reference has no empty value.
  T& operator*() const noexcept {
    T* p = get();
    if (!p) checkFatal("Ref::operator*", "the object is gone or was never set");
    return *p;
  }
  explicit operator bool() const noexcept { return get() != nullptr; }
  [[nodiscard]] ObjectHandle handle() const noexcept { return handle_; }
  void reset() noexcept {
    handle_ = {};
    ptr_ = nullptr;
  }
  // Two Refs are equal when they name the same object, or when both are empty.
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) noexcept { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

 private:
  ObjectHandle handle_{};
  T* ptr_ = nullptr;
};

}  // namespace platform
