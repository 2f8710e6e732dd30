/*
 * Passes a component's requests on to the engine that owns its object. Enabling ends in
 * activateComponent or deactivateComponent, timed calls go to the scheduler and coroutines to the
 * routine runner, both under the component's handle so they can be cancelled together. Except in
 * isActiveAndEnabled, owner_ is used without a null test, so the component must already be
 * attached to an object.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const noexcept { return owner_->transform(); }

bool Component::isActiveAndEnabled() const noexcept { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  Engine& e = owner_->engine();
  // On an inactive object, or before awake during a build, only the flag changes;
  // activateComponent reads it when it later runs.
  if (!owner_->activeInHierarchy() || (!awoken_ && e.building())) return;
  if (enabled) {
    e.activateComponent(*this);
  } else {
    e.deactivateComponent(*this);
  }
}

void Component::invoke(const char* name, float delay, std::function<void()> fn) {
  owner_->engine().scheduler().schedule(handle_, name, Time::timeAsDouble() + delay, -1.0f, std::move(fn));
}

void Component::invokeRepeating(const char* name, float delay, float rate, std::function<void()> fn) {
  // A negative rate becomes 0, because -1 is what invoke passes for a call that does not repeat.
  owner_->engine().scheduler().schedule(handle_, name, Time::timeAsDouble() + delay, rate < 0 ? 0 : rate,
                                        std::move(fn));
}

void Component::cancelInvoke(const char* name) { owner_->engine().scheduler().cancel(handle_, name); }
void Component::cancelInvoke() { owner_->engine().scheduler().cancelAll(handle_); }
bool Component::isInvoking(const char* name) const { return owner_->engine().scheduler().isInvoking(handle_, name); }
bool Component::isInvoking() const { return owner_->engine().scheduler().isInvoking(handle_); }

RoutineId Component::startCoroutine(Routine routine) {
  if (!owner_->activeInHierarchy() || destroyed_) {
    logError("routine: cannot start on inactive object '%s'", owner_->name().c_str());
    return {};
  }
  return owner_->engine().routines().start(handle_, owner_->handle(), std::move(routine));
}

void Component::stopCoroutine(RoutineId id) { owner_->engine().routines().stop(id); }
void Component::stopAllCoroutines() { owner_->engine().routines().stopOwnedBy(handle_); }

}  // namespace platform
