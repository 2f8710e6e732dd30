#pragma once
// Tweens: animate an object's local/world position, scale, local rotation, the alpha of its
// Colorable components, or a plain value handed to a callback. The TweenModule advances them in
// the engine's animate phase (frame step 5), once per frame by Time::deltaTime() (or
// Time::unscaledDeltaTime() when asked).
//
//   Tween::moveLocalFrom(panel, {0, -800, 0}, 0.45f).setEase(Ease::Spring);
//   Tween::scale(button, Vector3::one(), 0.4f).setFrom({0, 0, 1}).setDelay(0.8f);
//   Tween::value(page, 0.0f, 1.0f, 5.0f).setDelay(1.0f).setOnUpdate([this](float v) { fill(v); });
//
// Semantics per frame: a pending delay counts down by the step, and the frame it runs out only
// starts the tween (it takes its implicit start value then). Otherwise passed += step, clamped to
// the duration; r = passed / duration; value = from + (to - from) * ease(r). At passed >= duration
// the tween completes with r = 1 exactly: the final value is applied, the update callback runs,
// then the completion callback, in that frame. Ping-pong loops run each leg back along the same
// curve; without a count they never complete.
//
// Start values: without setFrom, a tween starts from the property's value at the frame it starts
// (after its delay), so delayed tweens on one object chain; an alpha tween reads the first
// Colorable's alpha. An explicit start (setFrom or the *From helpers) is applied to the object at
// once, so it already shows during the delay.
//
// Order: tweens advance in creation order, so of two tweens on one property the newer wins. A
// tween made before the animate phase advances in that frame; one made from a tween callback
// waits for the next frame. Don't replace a tween's update callback from inside itself.
//
// Tweens run on inactive objects too. A destroyed target drops its tweens without callbacks.
// Handles are small values naming a tween by id; on a finished or cancelled tween every setter
// does nothing. Callbacks may start and cancel tweens (new ones first advance the next frame).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/time/Easing.h"

namespace platform {

class Colorable;
class GameObject;
class TweenModule;

// Names one tween; None names nothing. Ids are never reused within an engine.
enum class TweenId : std::uint64_t { None = 0 };

// A tween in the making. Setters return the handle for chaining. Valid while the engine lives.
class TweenHandle {
 public:
  TweenHandle() noexcept = default;

  [[nodiscard]] TweenId id() const noexcept { return id_; }
  // Running or still waiting out its delay.
  [[nodiscard]] bool isActive() const noexcept;

  // Start value for move/scale/rotate tweens (only the tween's axes are used); applied at once.
  TweenHandle setFrom(Vector3 from) const;
  // Start value for value and alpha tweens; on vector tweens it sets every axis.
  TweenHandle setFrom(float from) const;
  // Seconds of the tween's own clock (scaled unless ignoring the time scale).
  TweenHandle setDelay(float seconds) const;
  TweenHandle setEase(Ease ease) const;
  // roundTrips there-and-back legs, then it completes at its start value; <= 0 loops forever.
  TweenHandle setLoopPingPong(int roundTrips = -1) const;
  // Each tick: the eased value (value and alpha tweens) or the eased progress (vector tweens).
  TweenHandle setOnUpdate(std::function<void(float)> fn) const;
  // Each tick, for move/scale/rotate tweens: the vector just applied.
  TweenHandle setOnUpdateVector(std::function<void(Vector3)> fn) const;
  TweenHandle setOnComplete(std::function<void()> fn) const;
  // Runs on real time: also while the time scale is 0.
  TweenHandle setIgnoreTimeScale(bool ignore = true) const;
  // Alpha tweens: also every Colorable below the object (labels with child labels). Default off.
  TweenHandle setRecursive(bool recursive = true) const;
  // Removes the tween without its completion callback.
  void cancel() const;

 private:
  friend class TweenModule;
  TweenHandle(TweenModule* module, TweenId id) noexcept : module_(module), id_(id) {}
  TweenModule* module_ = nullptr;
  TweenId id_ = TweenId::None;
};

// Entry points; each acts on the target's engine.
class Tween {
 public:
  Tween() = delete;
  static TweenHandle moveLocal(GameObject& target, Vector3 to, float duration);
  static TweenHandle moveLocalX(GameObject& target, float to, float duration);
  static TweenHandle moveLocalY(GameObject& target, float to, float duration);
  static TweenHandle moveLocalZ(GameObject& target, float to, float duration);
  // World position.
  static TweenHandle move(GameObject& target, Vector3 to, float duration);
  static TweenHandle scale(GameObject& target, Vector3 to, float duration);
  static TweenHandle scaleX(GameObject& target, float to, float duration);
  static TweenHandle scaleY(GameObject& target, float to, float duration);
  static TweenHandle scaleZ(GameObject& target, float to, float duration);
  // Local Euler angles in degrees. Without setFrom each axis takes the short way; an explicit
  // start may lie any number of turns away (spins).
  static TweenHandle rotateLocal(GameObject& target, Vector3 toEulerDegrees, float duration);
  // Calls the update callback with the eased value; owner's destruction or cancelAll stops it.
  static TweenHandle value(GameObject& owner, float from, float to, float duration);
  // Alpha of every Colorable on the object (and below it with setRecursive).
  static TweenHandle alpha(GameObject& target, float to, float duration);

  // From the given value back to the one the object has now; the given value is applied at once.
  static TweenHandle moveLocalFrom(GameObject& target, Vector3 from, float duration);
  static TweenHandle scaleFrom(GameObject& target, Vector3 from, float duration);
  static TweenHandle alphaFrom(GameObject& target, float from, float duration);

  // Cancels without completion callbacks. cancel acts on the current engine.
  static bool cancel(TweenId id);
  static int cancelAll(GameObject& target);
  [[nodiscard]] static bool isTweening(const GameObject& target);

 private:
  // The tween on the target's engine; an empty handle (checked) when its TweenModule is missing.
  template <class Property>
  static TweenHandle make(GameObject& target, Property property, Vector3 to, float duration, std::uint8_t axes);
};

class TweenModule final : public EngineModule {
 public:
  explicit TweenModule(Engine& engine);

  void animate(Engine& engine) override;
  void onObjectDestroyed(GameObject& object) override;

  // False when the id names no live tween.
  bool cancel(TweenId id);
  // Returns how many were removed.
  int cancelAll(const GameObject& target);
  [[nodiscard]] bool isTweening(const GameObject& target) const;
  [[nodiscard]] bool isActive(TweenId id) const;
  // Live tweens, including those waiting out a delay.
  [[nodiscard]] std::size_t activeCount() const noexcept;
  // Drops every tween without callbacks.
  void clear();

 private:
  friend class Tween;
  friend class TweenHandle;

  enum class Property : std::uint8_t { LocalPosition, Position, LocalScale, LocalRotation, Value, Alpha };
  static constexpr std::uint8_t kAllAxes = 0b111;

  struct State {
    TweenId id = TweenId::None;
    Ref<GameObject> target;
    Vector3 from{};
    Vector3 to{};
    double duration = 0.0;
    double passed = 0.0;
    double delay = 0.0;
    int loops = 0;  // 0 plays once, < 0 ping-pongs forever, n > 0 round trips
    int tripsDone = 0;
    Ease ease = Ease::Linear;
    Property property = Property::Value;
    std::uint8_t axes = kAllAxes;
    bool hasFrom = false;
    bool started = false;
    bool backward = false;
    bool ignoreTimeScale = false;
    bool recursive = false;
    bool dead = false;
    std::function<void(float)> onUpdate;
    std::function<void(Vector3)> onUpdateVector;
    std::function<void()> onComplete;
  };

  TweenHandle create(Property property, GameObject& target, Vector3 to, float duration, std::uint8_t axes = kAllAxes);
  [[nodiscard]] State* find(TweenId id) noexcept;
  [[nodiscard]] const State* find(TweenId id) const noexcept;
  void advance(State& t, GameObject& target, double step);
  void begin(State& t, GameObject& target);
  void finish(State& t, GameObject& target, float eased);
  void apply(State& t, GameObject& target, float eased);
  void notify(State& t, GameObject& target, float eased);
  void applyFrom(State& t);
  [[nodiscard]] Vector3 read(const State& t, GameObject& target);
  void write(const State& t, GameObject& target, Vector3 v);
  void gatherColorables(const State& t, GameObject& target);
  void kill(State& t) noexcept;
  void settle();

  std::vector<State> tweens_;           // in id order
  std::vector<State> pending_;          // made during the animate pass; joins tweens_ after it
  std::vector<Colorable*> colorables_;  // scratch for alpha tweens
  std::uint64_t nextId_ = 1;
  std::size_t live_ = 0;
  bool updating_ = false;
  bool hasDead_ = false;
};

}  // namespace platform
