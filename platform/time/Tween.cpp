/*
 * Moves object properties or plain values from a start to an end over time. The Tween functions
 * find the target engine's TweenModule and have it create a State; the returned handle looks that
 * State up by id whenever a setting changes. An animate pass sends live states through advance,
 * which waits out the delay, fixes the start in begin, eases the progress and writes it through
 * apply, with finish closing the last leg. Removal during a pass only marks a state dead, and new
 * states wait in pending_; settle then compacts and merges the lists.
 */
#include "platform/time/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Colorable.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace platform {

namespace {

// Sums of frame steps land a hair short of round durations (60 x 1/60 s); a microsecond of
// slack keeps them from taking an extra frame.
constexpr double kTimeSlack = 1e-6;

// One bit per axis. All three together equal TweenModule::kAllAxes, which lets create, setFrom and
// write skip the merge.
constexpr std::uint8_t kAxisX = 0b001;
constexpr std::uint8_t kAxisY = 0b010;
constexpr std::uint8_t kAxisZ = 0b100;

// Exactly `to` at e = 1, exactly `from` at e = 0.
[[nodiscard]] float mix(float from, float to, float e) noexcept { return e == 1.0f ? to : from + (to - from) * e; }
[[nodiscard]] Vector3 mix(Vector3 from, Vector3 to, float e) noexcept {
  return {mix(from.x, to.x, e), mix(from.y, to.y, e), mix(from.z, to.z, e)};
}
// `base` with the components named by `axes` taken from `v`.
[[nodiscard]] Vector3 merge(Vector3 base, Vector3 v, std::uint8_t axes) noexcept {
  if (axes & kAxisX) base.x = v.x;
  if (axes & kAxisY) base.y = v.y;
  if (axes & kAxisZ) base.z = v.z;
  return base;
}
// The comparison is false for NaN, so NaN becomes 0 just like a negative number.
[[nodiscard]] double nonNegative(float v) noexcept { return v > 0.0f ? static_cast<double>(v) : 0.0; }

}  // namespace

// ---- TweenModule ------------------------------------------------------------------------

TweenModule::TweenModule(Engine& /*engine*/) {
  tweens_.reserve(64);
  pending_.reserve(16);
  colorables_.reserve(8);
}

// Ids count up from 1, so None is never handed out and appending keeps both lists sorted for find.
// A target under destruction yields an empty handle, whose setters do nothing.
TweenHandle TweenModule::create(Property property, GameObject& target, Vector3 to, float duration, std::uint8_t axes) {
  if (target.isDestroyed()) {
    logError("tween: '%s' is being destroyed; no tween started", target.name().c_str());
    return {};
  }
  State s;
  s.id = static_cast<TweenId>(nextId_++);
  s.target = Ref<GameObject>(target);
  s.property = property;
  s.axes = axes;
  s.duration = nonNegative(duration);
  // Needs s.property set already, because read switches on it. Axes outside the mask take the
  // current value: moving x to 5 from (1, 2, 3) gives an end of (5, 2, 3).
  s.to = axes == kAllAxes ? to : merge(read(s, target), to, axes);
  const TweenId id = s.id;
  (updating_ ? pending_ : tweens_).push_back(std::move(s));
  ++live_;
  return {this, id};
}

TweenModule::State* TweenModule::find(TweenId id) noexcept {
  return const_cast<State*>(static_cast<const TweenModule&>(*this).find(id));
}

// Dead states count as absent, so a handle stops working as soon as its tween ends, before settle
// erases the state. The returned pointer holds only until the lists change shape.
const TweenModule::State* TweenModule::find(TweenId id) const noexcept {
  if (id == TweenId::None) return nullptr;
  // Both lists are in id order, and every pending id is newer than every running one.
  for (const std::vector<State>* list : {&tweens_, &pending_}) {
    auto it = std::lower_bound(list->begin(), list->end(), id, [](const State& s, TweenId v) { return s.id < v; });
    if (it != list->end() && it->id == id) return it->dead ? nullptr : &*it;
  }
  return nullptr;
}

void TweenModule::animate(Engine& /*engine*/) {
  const double scaled = Time::deltaTime();
  const double unscaled = Time::unscaledDeltaTime();
  updating_ = true;
  // Callbacks may add tweens (to pending_) or cancel them (marked dead), never reshape tweens_.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    State& t = tweens_[i];
    if (t.dead) continue;
    GameObject* target = t.target.get();
    if (!target) {
      kill(t);
      continue;
    }
    advance(t, *target, t.ignoreTimeScale ? unscaled : scaled);
  }
  updating_ = false;
  // Must follow the reset of updating_, since settle returns at once while that is set.
  settle();
}

void TweenModule::onObjectDestroyed(GameObject& object) {
  // cancelAll only marks states, so this may run in the middle of a pass, as when a tween callback
  // destroys an object.
  if (live_ > 0) cancelAll(object);
}

void TweenModule::advance(State& t, GameObject& target, double step) {
  // With a delay of 0.03 and steps of 0.02, the first frame leaves 0.01, the second starts the
  // tween and drops the overshoot, and the third is the first to move it.
  if (t.delay > 0.0) {
    t.delay -= step;
    if (t.delay > kTimeSlack) return;
    t.delay = 0.0;
    begin(t, target);
    return;  // the frame the delay runs out does not advance the tween
  }
  if (!t.started) begin(t, target);

  t.passed += step;
  // Snapping to the duration makes the last tick exact: a 1 s leg in steps of 0.4 gives r = 0.4,
  // 0.8 and 1. A duration of 0 is done on its first tick, so the division below is never reached
  // with 0.
  if (t.passed >= t.duration - kTimeSlack) t.passed = t.duration;
  const bool legDone = t.passed >= t.duration;
  const float r = legDone ? 1.0f : static_cast<float>(t.passed / t.duration);
  // The way back walks the same curve from its end: at r = 0.25 a backward leg evaluates the ease
  // at 0.75.
  const float eased = evaluate(t.ease, t.backward ? 1.0f - r : r);

  if (!legDone) {
    apply(t, target, eased);
    return;
  }
  if (t.loops == 0) {
    finish(t, target, eased);
    return;
  }
  // Only a finished backward leg counts as a round trip, so loops = 2 plays four legs and finishes
  // with the ease evaluated at 0. A negative loops value never passes the test, so the tween keeps
  // turning.
  if (t.backward) {
    ++t.tripsDone;
    if (t.loops > 0 && t.tripsDone >= t.loops) {
      finish(t, target, eased);
      return;
    }
  }
  // Turning point: this frame shows the leg's end exactly; the next leg starts from zero.
  apply(t, target, eased);
  t.backward = !t.backward;
  // Time past the turning point is dropped, not carried into the next leg.
  t.passed = 0.0;
}

// Fixes the implicit start. An explicit one is left alone, and value tweens have no object
// property to read, so they keep the stored from.
void TweenModule::begin(State& t, GameObject& target) {
  t.started = true;
  if (t.hasFrom || t.property == Property::Value) return;
  const Vector3 current = read(t, target);
  // For a target of 10 and a current angle of 350, the signed difference is 20 and from becomes
  // -10, so the object turns 20 degrees forward instead of 340 back.
  if (t.property == Property::LocalRotation) {
    // Same orientation as now, expressed within half a turn of the target on each axis.
    t.from = {t.to.x - deltaAngle(current.x, t.to.x), t.to.y - deltaAngle(current.y, t.to.y),
              t.to.z - deltaAngle(current.z, t.to.z)};
  } else {
    t.from = current;
  }
}

// The write comes first, so callbacks find the object already at its new value. Value and alpha
// tweens report the eased value, carried in x; the others report the eased progress and then the
// vector.
void TweenModule::apply(State& t, GameObject& target, float eased) {
  const Vector3 v = mix(t.from, t.to, eased);
  write(t, target, v);
  const bool scalar = t.property == Property::Value || t.property == Property::Alpha;
  if (t.onUpdate) t.onUpdate(scalar ? v.x : eased);
  // The first callback may have cancelled this tween, so dead is checked again before the second
  // one runs.
  if (!t.dead && !scalar && t.onUpdateVector) t.onUpdateVector(v);
}

void TweenModule::finish(State& t, GameObject& target, float eased) {
  apply(t, target, eased);
  if (t.dead) return;  // cancelled from its own update callback
  // Killed before the completion callback, which therefore sees the tween as inactive and can
  // start a successor on the same object. The callback is moved into a local, so the dead state no
  // longer holds it.
  kill(t);
  std::function<void()> done = std::move(t.onComplete);
  if (done) done();
}

void TweenModule::applyFrom(State& t) {
  if (GameObject* target = t.target.get()) write(t, *target, t.from);
}

// Refills the shared scratch list, whose contents hold only until the next gather. Both read and
// write gather anew, so the set of Colorables is not fixed when the tween starts.
void TweenModule::gatherColorables(const State& t, GameObject& target) {
  colorables_.clear();
  if (t.recursive) target.getComponentsInChildren(colorables_, true);
  else target.getComponents(colorables_);
}

Vector3 TweenModule::read(const State& t, GameObject& target) {
  Transform& tr = target.transform();
  switch (t.property) {
    case Property::LocalPosition: return tr.localPosition();
    case Property::Position: return tr.position();
    case Property::LocalScale: return tr.localScale();
    case Property::LocalRotation: return tr.localEulerAngles();
    case Property::Value: return t.from;
    case Property::Alpha: {
      gatherColorables(t, target);
      // With no Colorable the alpha counts as 1; with several, the first one speaks for the rest.
      const float a = colorables_.empty() ? 1.0f : colorables_.front()->color().a;
      return {a, a, a};
    }
  }
  return {};
}

// A partial axis mask is merged into the value the object has at this moment, so moveLocalX and
// moveLocalY tweens can run together without overwriting each other. Rotation takes all three
// angles from v. A value tween writes nothing here; its result reaches only the callback.
void TweenModule::write(const State& t, GameObject& target, Vector3 v) {
  Transform& tr = target.transform();
  switch (t.property) {
    case Property::LocalPosition:
      tr.setLocalPosition(t.axes == kAllAxes ? v : merge(tr.localPosition(), v, t.axes));
      break;
    case Property::Position: tr.setPosition(t.axes == kAllAxes ? v : merge(tr.position(), v, t.axes)); break;
    case Property::LocalScale: tr.setLocalScale(t.axes == kAllAxes ? v : merge(tr.localScale(), v, t.axes)); break;
    case Property::LocalRotation: tr.setLocalRotation(Quaternion::euler(v)); break;
    case Property::Value: break;
    case Property::Alpha:
      gatherColorables(t, target);
      for (Colorable* c : colorables_) c->setColor(c->color().withAlpha(v.x));
      break;
  }
}

// The early return keeps live_ from dropping twice for one tween. The state itself stays in its
// list until settle, so the reference animate holds remains usable.
void TweenModule::kill(State& t) noexcept {
  if (t.dead) return;
  t.dead = true;
  --live_;
  hasDead_ = true;
}

// Pending states carry newer ids, so appending them keeps tweens_ sorted for the binary search in
// find. A tween cancelled between passes stays as a dead entry until the next animate gets here.
void TweenModule::settle() {
  if (updating_) return;
  if (hasDead_) {
    std::erase_if(tweens_, [](const State& s) { return s.dead; });
    hasDead_ = false;
  }
  for (State& p : pending_)
    if (!p.dead) tweens_.push_back(std::move(p));
  pending_.clear();
}

bool TweenModule::cancel(TweenId id) {
  State* t = find(id);
  if (!t) return false;
  kill(*t);
  return true;
}

// Pending tweens are included, so one that is started and cancelled within the same pass never
// joins tweens_.
int TweenModule::cancelAll(const GameObject& target) {
  const ObjectHandle h = target.handle();
  int n = 0;
  for (std::vector<State>* list : {&tweens_, &pending_})
    for (State& t : *list)
      if (!t.dead && t.target.handle() == h) {
        kill(t);
        ++n;
      }
  return n;
}

bool TweenModule::isTweening(const GameObject& target) const {
  const ObjectHandle h = target.handle();
  for (const std::vector<State>* list : {&tweens_, &pending_})
    for (const State& t : *list)
      if (!t.dead && t.target.handle() == h) return true;
  return false;
}

bool TweenModule::isActive(TweenId id) const { return find(id) != nullptr; }

std::size_t TweenModule::activeCount() const noexcept { return live_; }

// During a pass the lists can't be emptied, because animate is holding a reference into tweens_.
// The states are marked instead and settle removes them.
void TweenModule::clear() {
  if (updating_) {
    for (std::vector<State>* list : {&tweens_, &pending_})
      for (State& t : *list) kill(t);
    return;
  }
  tweens_.clear();
  pending_.clear();
  live_ = 0;
  hasDead_ = false;
}

// ---- TweenHandle ------------------------------------------------------------------------

bool TweenHandle::isActive() const noexcept { return module_ && module_->isActive(id_); }

TweenHandle TweenHandle::setFrom(Vector3 from) const {
  if (!module_) return *this;
  TweenModule::State* t = module_->find(id_);
  if (!t) return *this;
  if (t->property == TweenModule::Property::Value || t->property == TweenModule::Property::Alpha) {
    logError("tween: setFrom(Vector3) on a value or alpha tween; use setFrom(float)");
    return *this;
  }
  GameObject* target = t->target.get();
  if (!target) return *this;
  // Axes outside the mask are filled from the object, so from is a complete vector even for a
  // single-axis tween.
  t->from = t->axes == TweenModule::kAllAxes ? from : merge(module_->read(*t, *target), from, t->axes);
  // Tells begin to keep this start when the delay runs out instead of reading the current value.
  t->hasFrom = true;
  module_->applyFrom(*t);
  return *this;
}

// Vector tweens go to the other overload, which keeps only the axes in the mask. For a value tween
// the start is just stored, as there is nothing on the object to show it.
TweenHandle TweenHandle::setFrom(float from) const {
  if (!module_) return *this;
  TweenModule::State* t = module_->find(id_);
  if (!t) return *this;
  if (t->property != TweenModule::Property::Value && t->property != TweenModule::Property::Alpha)
    return setFrom(Vector3{from, from, from});
  t->from = {from, from, from};
  t->hasFrom = true;
  if (t->property == TweenModule::Property::Alpha) module_->applyFrom(*t);
  return *this;
}

// An empty handle or an ended tween gives a null state and the call is ignored; the setters below
// follow the same pattern.
TweenHandle TweenHandle::setDelay(float seconds) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->delay = nonNegative(seconds);
  return *this;
}

TweenHandle TweenHandle::setEase(Ease ease) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->ease = ease;
  return *this;
}

// Counts below 1 become -1, because a stored 0 means play once without looping.
TweenHandle TweenHandle::setLoopPingPong(int roundTrips) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->loops = roundTrips > 0 ? roundTrips : -1;
  return *this;
}

TweenHandle TweenHandle::setOnUpdate(std::function<void(float)> fn) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->onUpdate = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::setOnUpdateVector(std::function<void(Vector3)> fn) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->onUpdateVector = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::setOnComplete(std::function<void()> fn) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->onComplete = std::move(fn);
  return *this;
}

TweenHandle TweenHandle::setIgnoreTimeScale(bool ignore) const {
  if (TweenModule::State* t = module_ ? module_->find(id_) : nullptr) t->ignoreTimeScale = ignore;
  return *this;
}

TweenHandle TweenHandle::setRecursive(bool recursive) const {
  TweenModule::State* t = module_ ? module_->find(id_) : nullptr;
  if (!t) return *this;
  // Set before applyFrom, whose write uses this flag to decide which Colorables to gather.
  t->recursive = recursive;
  // An explicit start shows at once, on the children as well.
  if (t->hasFrom && t->property == TweenModule::Property::Alpha) module_->applyFrom(*t);
  return *this;
}

void TweenHandle::cancel() const {
  if (module_) module_->cancel(id_);
}

// ---- Tween ------------------------------------------------------------------------------

namespace {
TweenModule* moduleOf(GameObject& o) { return o.engine().requireModule<TweenModule>("Tween"); }
constexpr std::uint8_t kAll = 0b111;
}  // namespace

// A template because the header declares Tween before TweenModule, so the private Property enum
// can't be named there; here it is deduced from the argument.
template <class Property>
TweenHandle Tween::make(GameObject& target, Property property, Vector3 to, float duration, std::uint8_t axes) {
  TweenModule* m = moduleOf(target);
  return m ? m->create(property, target, to, duration, axes) : TweenHandle{};
}

TweenHandle Tween::moveLocal(GameObject& target, Vector3 to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalPosition, to, duration, kAll);
}
// The zeros are never used as coordinates: the axis mask makes create replace them with the
// current y and z. The other single-axis functions work the same way.
TweenHandle Tween::moveLocalX(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalPosition, {to, 0, 0}, duration, kAxisX);
}
TweenHandle Tween::moveLocalY(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalPosition, {0, to, 0}, duration, kAxisY);
}
TweenHandle Tween::moveLocalZ(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalPosition, {0, 0, to}, duration, kAxisZ);
}
TweenHandle Tween::move(GameObject& target, Vector3 to, float duration) {
  return Tween::make(target, TweenModule::Property::Position, to, duration, kAll);
}
TweenHandle Tween::scale(GameObject& target, Vector3 to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalScale, to, duration, kAll);
}
TweenHandle Tween::scaleX(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalScale, {to, 0, 0}, duration, kAxisX);
}
TweenHandle Tween::scaleY(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalScale, {0, to, 0}, duration, kAxisY);
}
TweenHandle Tween::scaleZ(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::LocalScale, {0, 0, to}, duration, kAxisZ);
}
TweenHandle Tween::rotateLocal(GameObject& target, Vector3 toEulerDegrees, float duration) {
  return Tween::make(target, TweenModule::Property::LocalRotation, toEulerDegrees, duration, kAll);
}
// The number is stored in all three components and apply passes x to the callback. The start is
// given here because begin reads none for value tweens.
TweenHandle Tween::value(GameObject& owner, float from, float to, float duration) {
  return Tween::make(owner, TweenModule::Property::Value, {to, to, to}, duration, kAll).setFrom(from);
}
TweenHandle Tween::alpha(GameObject& target, float to, float duration) {
  return Tween::make(target, TweenModule::Property::Alpha, {to, to, to}, duration, kAll);
}

// The end value is read as an argument, before setFrom puts the start on the object. Read
// afterwards, it would equal the start and nothing would move.
TweenHandle Tween::moveLocalFrom(GameObject& target, Vector3 from, float duration) {
  return moveLocal(target, target.transform().localPosition(), duration).setFrom(from);
}
TweenHandle Tween::scaleFrom(GameObject& target, Vector3 from, float duration) {
  return scale(target, target.transform().localScale(), duration).setFrom(from);
}
// read needs a State, so the tween is created first and its end then set to the current alpha.
// That must happen before setFrom, which overwrites the alpha on the object. If create refuses,
// the id is None, find returns null and setFrom does nothing.
TweenHandle Tween::alphaFrom(GameObject& target, float from, float duration) {
  TweenModule* m = moduleOf(target);
  if (!m) return {};
  TweenHandle h = m->create(TweenModule::Property::Alpha, target, {}, duration);
  if (TweenModule::State* t = m->find(h.id())) t->to = m->read(*t, target);
  return h.setFrom(from);
}

// An id doesn't say which engine it belongs to, so the current one is asked. Without an engine or
// a module there is nothing to cancel and the result is false.
bool Tween::cancel(TweenId id) {
  if (!Engine::hasCurrent()) return false;
  TweenModule* m = Engine::current().findModule<TweenModule>();
  return m && m->cancel(id);
}

int Tween::cancelAll(GameObject& target) {
  TweenModule* m = target.engine().findModule<TweenModule>();
  return m ? m->cancelAll(target) : 0;
}

bool Tween::isTweening(const GameObject& target) {
  TweenModule* m = target.engine().findModule<TweenModule>();
  return m && m->isTweening(target);
}

}  // namespace platform
