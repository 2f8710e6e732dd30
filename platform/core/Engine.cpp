/*
 * Drives the object world frame by frame: tick() takes modules, fixed steps, starts, updates,
 * timers, routines and late updates through a fixed order, then cleans up. A new component goes
 * through registerComponent to activateComponent, which wakes it and enters it in the per-frame
 * lists and the start queue; inside a build this waits for the outermost endBuild. Deferred
 * destroys and scene loads are applied at the end of tick, after the frame's hooks have run. The
 * awake, start, hide and destroy queues hold handles and resolve them at use, because a hook may
 * free what was queued.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/time/Time.h"

namespace platform {

// ---- HookList ---------------------------------------------------------------------------

void Engine::HookList::add(Component* c) {
  HookEntry e{c->sequence(), c};
  // Inserting now could move the entries under the running loop, so the newcomer waits in pending_
  // until settle().
  if (iterating_ > 0) {
    pending_.push_back(e);
    return;
  }
  // New components have the highest sequence and go at the end; an older one that is enabled again
  // is inserted at its old place, so execution order stays creation order.
  if (items_.empty() || items_.back().seq < e.seq) {
    items_.push_back(e);
  } else {
    auto it = std::lower_bound(items_.begin(), items_.end(), e.seq, [](const HookEntry& a, std::uint64_t s) { return a.seq < s; });
    items_.insert(it, e);
  }
}

void Engine::HookList::remove(Component* c) {
  const std::uint64_t seq = c->sequence();
  auto it = std::lower_bound(items_.begin(), items_.end(), seq, [](const HookEntry& a, std::uint64_t s) { return a.seq < s; });
  // The pointer is compared too: a component removed and added again during one pass leaves a hole
  // with its own sequence number, while its live entry sits in pending_.
  if (it != items_.end() && it->seq == seq && it->component == c) {
    if (iterating_ > 0) {
      // Blanked, not erased, so the loop's positions hold. The entry keeps its sequence number, so
      // the list stays sorted for the binary searches.
      it->component = nullptr;
      holes_ = true;
    } else {
      items_.erase(it);
    }
  }
  for (auto& p : pending_)
    if (p.component == c) p.component = nullptr;
}

// Applies the changes put off during a pass: holes go first, then pending entries are merged in by
// sequence. Must not run while the list is being walked.
void Engine::HookList::settle() {
  if (holes_) {
    std::erase_if(items_, [](const HookEntry& e) { return e.component == nullptr; });
    holes_ = false;
  }
  if (!pending_.empty()) {
    std::erase_if(pending_, [](const HookEntry& e) { return e.component == nullptr; });
    for (const HookEntry& e : pending_) {
      auto it = std::lower_bound(items_.begin(), items_.end(), e.seq, [](const HookEntry& a, std::uint64_t s) { return a.seq < s; });
      items_.insert(it, e);
    }
    pending_.clear();
  }
}

// ---- Layers -----------------------------------------------------------------------------

namespace {
std::array<std::string, 32>& layerNames() {
  static std::array<std::string, 32> names = [] {
    std::array<std::string, 32> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

void Layers::setName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) layerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}
const std::string& Layers::name(int layer) {
  static const std::string none;
  return layer >= 0 && layer < 32 ? layerNames()[static_cast<std::size_t>(layer)] : none;
}
int Layers::fromName(const std::string& name) {
  // Unnamed layers hold an empty name, so without this test an empty search would match the first
  // of them, layer 3.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layerNames()[static_cast<std::size_t>(i)] == name) return i;
  return -1;
}
// Sets one bit per known name and ignores unknown ones: "Default" (0) and "UI" (5) give 1 + 32 =
// 33.
std::uint32_t Layers::mask(std::initializer_list<const char*> names) {
  std::uint32_t m = 0;
  for (const char* n : names) {
    int l = fromName(n);
    if (l >= 0) m |= 1u << l;
  }
  return m;
}
void Layers::reset() {
  auto& n = layerNames();
  for (auto& s : n) s.clear();
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
}

// ---- SceneManager -----------------------------------------------------------------------

void SceneManager::add(std::string name, std::function<void(Engine&)> build) {
  scenes_.push_back({std::move(name), std::move(build)});
}

int SceneManager::indexOf(const std::string& name) const noexcept {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& SceneManager::nameOf(int buildIndex) const noexcept {
  static const std::string none;
  return buildIndex >= 0 && buildIndex < sceneCount() ? scenes_[static_cast<std::size_t>(buildIndex)].name : none;
}

// Only records the request; applyPending switches scenes at the end of the frame. A later load in
// the same frame replaces it, while an unknown name leaves an earlier request standing.
void SceneManager::load(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    logError("scene: no scene named '%s'", name.c_str());
    return;
  }
  pending_ = i;
}

void SceneManager::load(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    logError("scene: no scene with build index %d", buildIndex);
    return;
  }
  pending_ = buildIndex;
}

void SceneManager::reload() {
  if (activeIndex_ >= 0) pending_ = activeIndex_;
}

// Switches scenes within the call, so the objects of the old scene are gone on return. False means
// an unknown name, which leaves the old scene in place, or a refused build, which does not.
bool SceneManager::loadImmediate(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    logError("scene: no scene named '%s'", name.c_str());
    return false;
  }
  engine_.unloadSceneObjects();
  build(i);
  return failure_.empty();
}

void SceneManager::applyPending() {
  if (pending_ < 0) return;
  int i = pending_;
  // Cleared before building, so a load() requested by the new scene's own hooks survives and is
  // applied at the end of the next frame.
  pending_ = -1;
  engine_.unloadSceneObjects();
  build(i);
}

void SceneManager::refuse(std::string reason) {
  // The first reason wins. An empty one is replaced by a general text, because an empty failure_
  // means success to build().
  if (failure_.empty()) failure_ = reason.empty() ? std::string("the scene could not be built") : std::move(reason);
}

void SceneManager::build(int index) {
  activeIndex_ = index;
  activeName_ = scenes_[static_cast<std::size_t>(index)].name;
  ++loadCount_;
  failure_.clear();
  sceneLoading.invoke(activeName_);
  logInfo("scene: loading '%s'", activeName_.c_str());
  engine_.beginBuild();
  // Awake hooks run inside endBuild, so failure_ is tested only after it and catches a refusal
  // from the builder or from an awake hook.
  scenes_[static_cast<std::size_t>(index)].build(engine_);
  engine_.endBuild();
  if (!failure_.empty()) {
    logError("scene: '%s' was not built: %s", activeName_.c_str(), failure_.c_str());
    // Removes whatever was half built. activeIndex_ stays on the refused scene, so reload() tries
    // that one again.
    engine_.unloadSceneObjects();
    buildFailed.invoke(failure_);
    return;
  }
  for (std::size_t mi = 0; mi < engine_.modules_.size(); ++mi) engine_.modules_[mi].module->onSceneLoaded(engine_);
  sceneLoaded.invoke();
}

// ---- Engine -----------------------------------------------------------------------------

Engine::Engine() {
  if (current_) logError("engine: a second Engine replaces the current one");
  current_ = this;
  Time::reset();
  modules_.reserve(16);
}

Engine::~Engine() {
  // Trees are destroyed while the modules still exist, since destroyTree reports each object to
  // them; modules_ is cleared last for the same reason.
  for (auto& o : objects_)
    if (o && !o->transform().parent()) destroyTree(*o);
  routines_.stopAll();
  objects_.clear();
  modules_.clear();
  if (current_ == this) current_ = nullptr;
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& o = *owned;
  // The object remembers its index so destroyTree can clear the entry without a search;
  // compactObjects renumbers after closing gaps.
  o.slot_ = objects_.size();
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform().setParent(parent, false);
  }
  return o;
}

GameObject& Engine::instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  beginBuild();
  GameObject& root = t.build(*this);
  if (parent) root.transform().setParent(parent, false);
  // Parent and position are set before endBuild, so when this is the outermost build the awake
  // hooks already see the object in its final place.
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
  // Nested builds only count down; the outermost one wakes everything, once the whole tree is in
  // place.
  if (--building_ > 0) return;
  // Items queued by awake hooks that instantiate are flushed by their own instantiate.
  flushingAwakes_ = true;
  std::size_t i = 0;
  while (i < awakeQueue_.size()) {
    ObjectHandle h = awakeQueue_[i++];
    auto* c = static_cast<Component*>(ObjectRegistry::resolve(h));
    // Components whose object is inactive at this point are passed over and remain unawoken.
    if (c && !c->destroyed_ && c->owner_->activeInHierarchy()) activateComponent(*c);
  }
  awakeQueue_.clear();
  flushingAwakes_ = false;
  // Hiding comes after the awakes, so an object meant to start hidden still has its awake hooks
  // run.
  for (std::size_t k = 0; k < hideQueue_.size(); ++k)
    if (auto* o = static_cast<GameObject*>(ObjectRegistry::resolve(hideQueue_[k]))) o->setActive(false);
  hideQueue_.clear();
}

void Engine::deactivateAfterBuild(GameObject& object) {
  if (building_ > 0 || flushingAwakes_) {
    hideQueue_.push_back(object.handle());
  } else {
    object.setActive(false);
  }
}

void Engine::keepActiveAfterBuild(const GameObject& object) {
  std::erase(hideQueue_, object.handle());
}

void Engine::registerComponent(Component& c) {
  // Numbered before activation, because the hook lists sort by this value.
  c.sequence_ = nextSequence_++;
  if (building_ > 0) {
    awakeQueue_.push_back(c.handle_);
  } else if (c.owner_->activeInHierarchy()) {
    activateComponent(c);
  }
}

void Engine::activateComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.awoken_) {
    if (building_ > 0) return;
    // Set before the call, so an activation triggered from inside awake() does not wake the
    // component twice.
    c.awoken_ = true;
    ObjectHandle h = c.handle_;
    c.awake();
    // awake() may have destroyed the component, so the handle is resolved before any member of c
    // is read. It may also have switched it off: after setEnabled(false) in awake(), the test
    // below fails and onEnable is not called.
    if (!ObjectRegistry::resolve(h) || c.destroyed_ || !c.owner_->activeInHierarchy()) return;
  }
  if (c.enabled_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    // Registered before onEnable runs, so a component that disables itself there is found and
    // removed again.
    if (c.hooks_ & kHookUpdate) update_.add(&c);
    if (c.hooks_ & kHookLateUpdate) lateUpdate_.add(&c);
    if (c.hooks_ & kHookFixedUpdate) fixedUpdate_.add(&c);
    if (!c.started_) startQueue_.push_back(c.handle_);
    c.onEnable();
  }
}

void Engine::deactivateComponent(Component& c) {
  // Without a matching onEnable there is nothing to undo, so onDisable is never delivered on its
  // own or twice in a row.
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  if (c.hooks_ & kHookUpdate) update_.remove(&c);
  if (c.hooks_ & kHookLateUpdate) lateUpdate_.remove(&c);
  if (c.hooks_ & kHookFixedUpdate) fixedUpdate_.remove(&c);
  c.onDisable();
}

void Engine::runStarts() {
  // Walked by index because start() may enable further components; they join the end and start in
  // this same pass. One that is disabled by now loses its place but is queued again when next
  // enabled, as started_ is still false.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    auto* c = static_cast<Component*>(ObjectRegistry::resolve(startQueue_[i]));
    if (c && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->start();
    }
  }
  startQueue_.clear();
}

void Engine::runFixedSteps() {
  const double fixed = Time::fixedDeltaTime_;
  fixedAccumulator_ += Time::deltaTime_;
  // Limits the steps of one frame: with a maximum delta of 0.25 and steps of 0.1, ceil(2.5) + 1 =
  // 4.
  const int maxSteps = static_cast<int>(std::ceil(Time::maximumDeltaTime_ / fixed)) + 1;
  int steps = 0;
  // Takes whole steps and keeps the rest: 0.05 s at a step of 0.02 runs two and carries 0.01 over.
  // The small tolerance stops rounding error from delaying a step that is due.
  while (fixedAccumulator_ >= fixed - 1e-9 && steps < maxSteps) {
    fixedAccumulator_ -= fixed;
    Time::fixedTime_ += fixed;
    Time::inFixedStep_ = true;
    fixedUpdate_.each([](Component& c) {
      // Fixed steps come before this frame's runStarts, so a component enabled late in the last
      // frame may not have started yet.
      if (c.started_) c.fixedUpdate();
    });
    for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->fixedStep(*this);
    Time::inFixedStep_ = false;
    ++steps;
  }
  // Drops time that the limit left over, at most one step remaining, so a backlog cannot grow from
  // frame to frame. At time scale 4 the example above adds 1.0, runs 4 steps and cuts the
  // remaining 0.6 to 0.1.
  if (steps == maxSteps && fixedAccumulator_ > fixed) fixedAccumulator_ = fixed;
}

void Engine::tick(double realDelta) {
  current_ = this;
  Time::inFrame_ = true;
  // A long stall counts as one frame of the maximum length and a negative delta as 0. Unscaled
  // time uses the clamped value too, so it can fall behind the real clock.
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
  // A second pass, so components enabled during update() have started before timers, routines and
  // lateUpdate() run.
  runStarts();

  const bool scaledRuns = Time::timeScale_ > 0.0f;
  // At time scale 0 timers stand still, but routines are still resumed and given the unscaled
  // clock and the flag.
  if (scaledRuns) scheduler_.run(Time::time_);
  routines_.resumeFrame(Time::time_, Time::unscaledTime_, Time::frameCount_, scaledRuns);

  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->animate(*this);
  lateUpdate_.each([](Component& c) {
    if (c.started_) c.lateUpdate();
  });
  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->render(*this);

  routines_.resumeEndOfFrame();
  for (std::size_t mi = 0; mi < modules_.size(); ++mi) modules_[mi].module->endOfFrame(*this);
  // Destroys come first, so objects queued this frame are gone before a scene switch; the gaps
  // both leave are closed afterwards.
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
  // Only queued: the object stays alive and active until the end of the frame.
  destroyQueue_.push_back({object.handle_, true});
}

void Engine::destroy(GameObject& object, float delay) {
  if (delay <= 0.0f) {
    destroy(object);
    return;
  }
  Ref<GameObject> ref(object);
  // Filed under the object's own handle, so destroyTree cancels the timer if the object goes
  // earlier. The delay runs in scaled time.
  scheduler_.schedule(object.handle_, "destroy", Time::time_ + delay, -1.0f, [this, ref] {
    if (ref) destroy(*ref);
  });
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  destroyQueue_.push_back({component.handle_, false});
}

void Engine::destroyImmediate(GameObject& object) { destroyTree(object); }

// Marks the root, because unloadSceneObjects looks only at roots; the whole tree is therefore
// kept.
void Engine::dontDestroyOnLoad(GameObject& object) { object.root().keepOnLoad_ = true; }

void Engine::processDestroys() {
  // By index, so destroys requested from onDisable or onDestroy hooks are carried out in this same
  // pass.
  for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
    auto [handle, isObject] = destroyQueue_[i];
    void* p = ObjectRegistry::resolve(handle);
    if (!p) continue;
    if (isObject) {
      destroyTree(*static_cast<GameObject*>(p));
    } else {
      auto* c = static_cast<Component*>(p);
      if (c->destroyed_) continue;
      // onDisable comes before onDestroy, and onDestroy goes only to components that were awoken.
      // Erasing the owner's pointer frees the component, so it has to be the last step.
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

void Engine::destroyTree(GameObject& o) {
  if (o.destroyPending_) return;
  ObjectHandle self = o.handle_;
  // Mark the subtree first so nothing re-activates or re-destroys it from a hook.
  std::vector<GameObject*> subtree;
  subtree.push_back(&o);
  // The list grows while it is walked, which gathers every descendant with parents ahead of their
  // children.
  for (std::size_t i = 0; i < subtree.size(); ++i)
    for (Transform* c : subtree[i]->transform().children()) subtree.push_back(&c->gameObject());
  // Marked before the disable hooks run, so they can tell a destroy from a deactivation.
  for (GameObject* g : subtree) g->destroyPending_ = true;
  if (o.activeInHierarchy_) o.refreshActive(false);
  // The disable hooks have just run; if the object no longer resolves, nothing in the list may be
  // touched.
  if (!ObjectRegistry::resolve(self)) return;
  // All onDestroy hooks and module notices run before the first object is freed, so they can still
  // reach other objects of the tree.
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
  // The parent has to let go of the root before it is freed, or its child list would keep a
  // dangling pointer.
  o.transform().detachFromParent();
  for (GameObject* g : subtree) {
    // The slot is emptied, not erased, so loops over objects_ by index stay valid until
    // compactObjects.
    objects_[g->slot_].reset();
    objectHoles_ = true;
  }
}

void Engine::compactObjects() {
  if (!objectHoles_) return;
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o == nullptr; });
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = i;
  objectHoles_ = false;
}

void Engine::unloadSceneObjects() {
  // Children go with their root. Roots created by destroy hooks meanwhile land at the end of the
  // list and are unloaded as well, unless marked to be kept.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject* o = objects_[i].get();
    if (o && !o->transform().parent() && !o->keepOnLoad_) destroyTree(*o);
  }
  compactObjects();
}

// A linear search that returns the oldest match, as objects_ stays in creation order. Inactive
// objects are not found.
GameObject* Engine::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Engine::findWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o && !o->destroyPending_ && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

// The order in which tick() calls the modules at each stage.
std::vector<std::type_index> Engine::moduleOrder() const {
  std::vector<std::type_index> order;
  order.reserve(modules_.size());
  for (const ModuleEntry& m : modules_) order.push_back(m.type);
  return order;
}

std::size_t Engine::objectCount() const noexcept {
  // Inactive objects count, and so does one that is merely queued by destroy(), until destroyTree
  // marks it.
  return static_cast<std::size_t>(std::count_if(objects_.begin(), objects_.end(), [](auto& o) { return o && !o->destroyPending_; }));
}

// These shortcuts act on the current engine: the one last constructed or ticked.
GameObject& createGameObject(std::string name, Transform* parent) { return Engine::current().createObject(std::move(name), parent); }
GameObject& instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent) {
  return Engine::current().instantiate(t, position, rotation, parent);
}
GameObject& instantiate(const Template& t, Transform* parent) { return Engine::current().instantiate(t, parent); }
void destroy(GameObject& object) { Engine::current().destroy(object); }
void destroy(GameObject& object, float delay) { Engine::current().destroy(object, delay); }
void dontDestroyOnLoad(GameObject& object) { Engine::current().dontDestroyOnLoad(object); }

}  // namespace platform
