/*
 * Runs the frame and the life cycle of objects and components. New components are activated at
 * once or, during a build, queued until the outermost endBuild; activation runs awake and
 * onEnable, joins the hook lists and queues start. tick then drives modules, hooks, scheduled
 * calls and routines in a fixed order, and carries out queued destroys near its end. Hooks can
 * create or destroy things at nearly any point, so queues hold handles that are resolved again
 * before use, and objects_ keeps emptied slots until compactObjects.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace platform {

// ---- Engine -----------------------------------------------------------------------------

Engine::Engine() {
  live_.push_back(this);
  current_ = this;
  Time::reset();
  modules_.reserve(16);
}

Engine::~Engine() {
  current_ = this;  // the last hooks of its objects act on this engine
  // Only roots are visited, since destroyTree takes the children along; it empties slots without
  // shortening the vector.
  for (auto& o : objects_)
    if (o && !o->transform().parent()) destroyTree(*o);
  routines_.stopAll();
  objects_.clear();
  // After the objects, whose last hooks may still look their services up.
  services_.clear();
  // Modules outlive the objects because destroyTree calls their onObjectDestroyed.
  modules_.clear();
  std::erase(live_, this);
  // With A made before B, destroying B makes A current, and destroying A makes B current.
  if (current_ == this) current_ = live_.empty() ? nullptr : live_.back();
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *owned;
  // Taken before the push, so it is the index the object is about to get; destroyTree frees the
  // object through it.
  o.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform().setParent(parent, false);
  }
  return o;
}

GameObject& Engine::instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  // The open build holds back awake and onEnable, so these hooks first run with the parent and
  // pose already set.
  beginBuild();
  GameObject& root = t.build(*this);
  if (parent) root.transform().setParent(parent, false);
  root.transform().setPositionAndRotation(position, rotation);
  endBuild();
  return root;
}

GameObject& Engine::instantiate(const Template& t, Transform* parent) {
  beginBuild();
  GameObject& root = t.build(*this);
  if (parent) root.transform().setParent(parent, false);
  endBuild();
  return root;
}

void Engine::endBuild() {
  if (building_ <= 0) return;
  // Nested builds only count down; the outermost one flushes the queues.
  if (--building_ > 0) return;
  // Items queued by awake hooks that instantiate are flushed by their own instantiate.
  flushingAwakes_ = true;
  std::size_t i = 0;
  while (i < awakeQueue_.size()) {
    // Walked by index with the handle copied out, because an awake can grow the queue, or clear it
    // through a nested instantiate.
    ObjectHandle h = awakeQueue_[i++];
    auto* c = static_cast<Component*>(ObjectRegistry::resolve(h));
    // Components on inactive objects are passed over here and stay without awake for now.
    if (c && !c->destroyed_ && c->owner_->activeInHierarchy()) activateComponent(*c);
  }
  awakeQueue_.clear();
  flushingAwakes_ = false;
  for (std::size_t k = 0; k < hideQueue_.size(); ++k)
    if (auto* o = static_cast<GameObject*>(ObjectRegistry::resolve(hideQueue_[k]))) o->setActive(false);
  hideQueue_.clear();
}

void Engine::deactivateAfterBuild(GameObject& object) {
  // While awakes are flushed building_ is already 0, so flushingAwakes_ is what still delays the
  // hiding until they have all run.
  if (building_ > 0 || flushingAwakes_) {
    hideQueue_.push_back(object.handle());
  } else {
    object.setActive(false);
  }
}

void Engine::keepActiveAfterBuild(const GameObject& object) { std::erase(hideQueue_, object.handle()); }

void Engine::registerComponent(Component& c) {
  c.sequence_ = nextSequence_++;
  if (building_ > 0) {
    awakeQueue_.push_back(c.handle_);
  } else if (c.owner_->activeInHierarchy()) {
    activateComponent(c);
  }
}

// Brings a component to its active state: awake once in its life, then onEnable once per
// activation. Repeated calls do nothing while enabledCalled_ is set, so callers need not track
// what was already delivered.
void Engine::activateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    if (building_ > 0) return;
    c.awoken_ = true;
    // The handle is copied because awake may destroy the component; it is resolved before c is
    // touched again.
    ObjectHandle h = c.handle_;
    c.awake();
    if (!ObjectRegistry::resolve(h) || c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    // Set before the hook runs, so an onEnable that disables its own component still gets the
    // matching onDisable.
    c.enabledCalled_ = true;
    if (c.hooks_ & kHookUpdate) update_.add(&c);
    if (c.hooks_ & kHookLateUpdate) lateUpdate_.add(&c);
    if (c.hooks_ & kHookFixedUpdate) fixedUpdate_.add(&c);
    // Disabling and enabling again before the first start queues the handle twice; runStarts
    // checks started_, so start still runs once.
    if (!c.started_) startQueue_.push_back(c.handle_);
    c.onEnable();
  }
}

void Engine::deactivateComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  if (c.hooks_ & kHookUpdate) update_.remove(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdate_.remove(&c);
  if (c.hooks_ & kHookFixedUpdate) fixedUpdate_.remove(&c);
  c.onDisable();
}

void Engine::runStarts() {
  // A start that activates more components extends the queue, and they are started in this same
  // pass. An entry found inactive is dropped; activateComponent queues it again on the next
  // enable.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    auto* c = static_cast<Component*>(ObjectRegistry::resolve(startQueue_[i]));
    if (c && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->start();
    }
  }
  startQueue_.clear();
}

// Spends accumulated scaled time in whole fixed steps and carries the rest over. With a step of
// 0.25 and a frame delta of 0.625, two steps run and 0.125 waits for the next frame.
void Engine::runFixedSteps() {
  const double fixed = Time::fixedDeltaTime_;
  fixedAccumulator_ += Time::deltaTime_;
  const int maxSteps = static_cast<int>(std::ceil(Time::maximumDeltaTime_ / fixed)) + 1;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum just short of it.
  while (fixedAccumulator_ >= fixed - 1e-9 && steps < maxSteps) {
    fixedAccumulator_ -= fixed;
    Time::fixedTime_ += fixed;
    Time::inFixedStep_ = true;
    fixedUpdate_.each([](Component& c) {
      // Fixed steps come before runStarts in the frame, so a newly activated component gets no
      // fixedUpdate until it has started.
      if (c.started_) c.fixedUpdate();
    });
    for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->fixedStep(*this);
    Time::inFixedStep_ = false;
    ++steps;
  }
  // Drops the backlog once the cap is hit. With a step of 0.25, a maximum delta of 1 and time
  // scale 3, a full frame adds 3.0; five steps use 1.25 and the remaining 1.75 is cut to 0.25.
  if (steps == maxSteps && fixedAccumulator_ > fixed) fixedAccumulator_ = fixed;
}

void Engine::tick(double realDelta) {
  current_ = this;
  Time::inFrame_ = true;
  // A long stall counts as maximumDeltaTime_ at most, and a negative step as 0. The clamp comes
  // before scaling, so deltaTime_ can still exceed the maximum when the time scale is above 1.
  const float real = static_cast<float>(std::clamp(realDelta, 0.0, static_cast<double>(Time::maximumDeltaTime_)));
  Time::unscaledDeltaTime_ = real;
  Time::deltaTime_ = real * Time::timeScale_;
  Time::time_ += Time::deltaTime_;
  Time::unscaledTime_ += real;

  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->pollEvents(*this);
  runFixedSteps();

  runStarts();
  update_.each([](Component& c) {
    if (c.started_) c.update();
  });
  // Components enabled during update get start here, in time for this frame's lateUpdate; their
  // first update comes next frame.
  runStarts();

  const bool scaledRuns = Time::timeScale_ > 0.0f;
  // At time scale 0 scheduled calls stand still, while routines are still resumed with the
  // unscaled time and told that scaled time is paused.
  if (scaledRuns) scheduler_.run(Time::time_);
  routines_.resumeFrame(Time::time_, Time::unscaledTime_, Time::frameCount_, scaledRuns);

  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->animate(*this);
  lateUpdate_.each([](Component& c) {
    if (c.started_) c.lateUpdate();
  });
  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->render(*this);

  routines_.resumeEndOfFrame();
  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->endOfFrame(*this);
  processDestroys();
  scenes_.applyPending();
  compactObjects();
  ++Time::frameCount_;
  Time::inFrame_ = false;
}

void Engine::runFrames(int n, double step) {
  for (int i = 0; i < n && !quitRequested_; ++i) tick(step);
}

void Engine::destroy(GameObject& object) {
  if (object.destroyPending_) return;
  // Only queued: destroyPending_ stays false until destroyTree runs, so lookups still find the
  // object for the rest of the frame.
  destroyQueue_.push_back({object.handle_, true});
}

void Engine::destroy(GameObject& object, float delay) {
  if (delay <= 0.0f) {
    destroy(object);
    return;
  }
  Ref<GameObject> ref(object);
  // Filed under the object's handle, so destroyTree cancels it if the object goes earlier. The
  // delay counts scaled time.
  scheduler_.schedule(object.handle_, "destroy", Time::time_ + delay, -1.0f, [this, ref] {
    if (ref) destroy(*ref);
  });
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  destroyQueue_.push_back({component.handle_, false});
}

void Engine::destroyImmediate(GameObject& object) { destroyTree(object); }

// The mark goes on the root, because unloadSceneObjects tests only roots.
void Engine::dontDestroyOnLoad(GameObject& object) { object.root().keepOnLoad_ = true; }

void Engine::processDestroys() {
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    // Copied out, since hooks run below may queue more requests and move the storage; those
    // requests are handled in this same pass.
    auto [handle, isObject] = destroyQueue_[i];
    void* p = ObjectRegistry::resolve(handle);
    if (!p) continue;
    if (isObject) {
      destroyTree(*static_cast<GameObject*>(p));
    } else {
      auto* c = static_cast<Component*>(p);
      if (c->destroyed_) continue;
      // Gives onDisable before onDestroy. A component that never awoke gets neither.
      deactivateComponent(*c);
      if (c->awoken_) c->onDestroy();
      c->destroyed_ = true;
      scheduler_.cancelAll(c->handle_);
      routines_.stopOwnedBy(c->handle_);
      GameObject& owner = *c->owner_;
      ObjectRegistry::release(c->handle_);
      c->handle_ = {};
      std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& u) { return u.get() == c; });
    }
  }
  destroyQueue_.clear();
}

// Destroys an object with its descendants in phases: mark all, disable, run every onDestroy and
// module notice, then free. No object of the subtree is freed by this call before all those hooks
// have run, so they can still reach one another.
void Engine::destroyTree(GameObject& o) {
  if (o.destroyPending_) return;
  ObjectHandle self = o.handle_;
  // Mark the subtree first so nothing re-activates or re-destroys it from a hook.
  std::vector<GameObject*> subtree;
  subtree.push_back(&o);
  // The list grows while it is walked, which places parents before their children.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  // Marked before the disable hooks run, so they can tell a destroy from a deactivation.
  for (GameObject* g : subtree) g->destroyPending_ = true;
  if (o.activeInHierarchy_) o.refreshActive(false);
  // Disable hooks are game code and may have removed the object, so its handle is checked before
  // the subtree pointers are used.
  if (!ObjectRegistry::resolve(self)) return;
  for (GameObject* g : subtree) {
    routines_.stopOnObject(g->handle_);
    scheduler_.cancelAll(g->handle_);
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component& c = *g->components_[i];
      if (c.destroyed_) continue;
      if (c.awoken_) c.onDestroy();
      c.destroyed_ = true;
      scheduler_.cancelAll(c.handle_);
      routines_.stopOwnedBy(c.handle_);
    }
    for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->onObjectDestroyed(*g);
  }
  o.transform().detachFromParent();
  for (GameObject* g : subtree) {
    // The slot is emptied, not erased, so other objects' slot_ values and loops over objects_ by
    // index stay valid.
    objects_[g->slot_].reset();
    objectHoles_ = true;
  }
}

void Engine::compactObjects() {
  if (!objectHoles_) return;
  // Keeps creation order and renumbers: from A, empty, C, the slot of C goes from 2 to 1.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  objectHoles_ = false;
}

void Engine::unloadSceneObjects() {
  // The size is read anew each time, so root objects created by destroy hooks are unloaded too
  // unless marked to be kept.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && !o->transform().parent() && !o->keepOnLoad_) destroyTree(*o);
  }
  compactObjects();
  services_.endScene();
}

GameObject* Engine::find(const std::string& name) const {
  // Returns the first match in creation order by a linear scan; inactive objects are not found.
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<std::type_index> Engine::moduleOrder() const {
  std::vector<std::type_index> order;
  order.reserve(modules_.size());
  for (const ModuleEntry& m : modules_) order.push_back(m.type);
  return order;
}

std::size_t Engine::objectCount() const noexcept {
  // The vector's size would also count emptied slots and objects in the middle of being destroyed.
  return static_cast<std::size_t>(
      std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o && !o->destroyPending_; }));
}

GameObject& createGameObject(std::string name, Transform* parent) {
  return Engine::current().createObject(std::move(name), parent);
}
GameObject& instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  return Engine::current().instantiate(t, position, rotation, parent);
}
GameObject& instantiate(const Template& t, Transform* parent) { return Engine::current().instantiate(t, parent); }
void destroy(GameObject& object) { Engine::current().destroy(object); }
void destroy(GameObject& object, float delay) { Engine::current().destroy(object, delay); }
void dontDestroyOnLoad(GameObject& object) { Engine::current().dontDestroyOnLoad(object); }

}  // namespace platform
