#pragma once
// Base of every behaviour placed on a GameObject. Override only the hooks you use: the engine
// detects overrides at addComponent time and keeps one list per per-frame hook, so a component
// without update() costs nothing per frame.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "platform/core/Handle.h"

namespace platform {

class GameObject;
class Transform;
class Collider;
class Routine;
struct PointerEvent;

enum HookBit : std::uint32_t {
  kHookUpdate = 1u << 0,
  kHookLateUpdate = 1u << 1,
  kHookFixedUpdate = 1u << 2,
  kHookTriggerEnter = 1u << 3,
  kHookVisibility = 1u << 4,
  kHookPointer = 1u << 5,
  kHookTriggerStay = 1u << 6,
  kHookTriggerExit = 1u << 7,
  kHookTrigger = kHookTriggerEnter | kHookTriggerStay | kHookTriggerExit,
};

// Handle to a started routine, for stopCoroutine.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const noexcept { return value != 0; }
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  [[nodiscard]] GameObject& gameObject() const noexcept { return *owner_; }
  [[nodiscard]] Transform& transform() const noexcept;
  [[nodiscard]] ObjectHandle handle() const noexcept { return handle_; }

  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  // Destroyed, or to be at the end of the frame: lookups pass it by.
  [[nodiscard]] bool isDestroyed() const noexcept { return destroyed_; }
  // Fires onEnable/onDisable when the component's active-and-enabled state changes.
  void setEnabled(bool enabled);
  [[nodiscard]] bool isActiveAndEnabled() const noexcept;

  // Hooks (see the engine's frame order).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerStay(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerDrag(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(const PointerEvent& /*e*/) {}

  // Calls fn after `delay` seconds of scaled time; `name` is the key for cancelInvoke.
  void invoke(const char* name, float delay, std::function<void()> fn);
  // First call after `delay`, then every `rate` seconds.
  void invokeRepeating(const char* name, float delay, float rate, std::function<void()> fn);
  void cancelInvoke(const char* name);
  void cancelInvoke();  // every pending call of this component
  [[nodiscard]] bool isInvoking(const char* name) const;
  [[nodiscard]] bool isInvoking() const;

  // Runs the routine synchronously up to its first wait. Fails (returns an empty id) when the
  // object is inactive.
  RoutineId startCoroutine(Routine routine);
  void stopCoroutine(RoutineId id);
  void stopAllCoroutines();

  [[nodiscard]] std::uint32_t hooks() const noexcept { return hooks_; }
  [[nodiscard]] std::uint64_t sequence() const noexcept { return sequence_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  ObjectHandle handle_{};
  std::uint64_t sequence_ = 0;  // creation order: the engine's deterministic execution order
  std::uint32_t hooks_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
};

// Which per-frame hooks T overrides, found from the class that declares each member.
template <class T>
constexpr std::uint32_t hookMaskOf() {
  std::uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>) m |= kHookTriggerStay;
  if constexpr (!std::is_same_v<decltype(&T::onTriggerExit), void (Component::*)(Collider&)>) m |= kHookTriggerExit;
  if constexpr (!std::is_same_v<decltype(&T::onBecameVisible), void (Component::*)()>) m |= kHookVisibility;
  if constexpr (!std::is_same_v<decltype(&T::onBecameInvisible), void (Component::*)()>) m |= kHookVisibility;
  if constexpr (!std::is_same_v<decltype(&T::onPointerDown), void (Component::*)(const PointerEvent&)>)
    m |= kHookPointer;
  if constexpr (!std::is_same_v<decltype(&T::onPointerDrag), void (Component::*)(const PointerEvent&)>)
    m |= kHookPointer;
  if constexpr (!std::is_same_v<decltype(&T::onPointerUp), void (Component::*)(const PointerEvent&)>) m |= kHookPointer;
  return m;
}

}  // namespace platform
