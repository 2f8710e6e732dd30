#pragma once
// The engine: owns every live GameObject, the per-hook component lists, time, scheduled calls,
// routines, the scene manager and the frame modules (input, physics, tweens, drawing).
//
// One frame (tick):
//   1. modules: pollEvents
//   2. fixed steps of Time::fixedDeltaTime(): fixedUpdate, then modules: fixedStep (physics)
//   3. start for newly active components, update, start for components enabled during update
//   4. scheduled calls that are due, then routines waiting on time / next frame / a predicate
//   5. modules: animate (tweens)
//   6. lateUpdate
//   7. modules: render (visibility, drawing)
//   8. end-of-frame routines, deferred destroys, a pending scene load
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Check.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Template.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/time/Routine.h"
#include "platform/time/Scheduler.h"

namespace platform {

class Engine;

// A subsystem driven by the engine's frame; hooks run in module registration order, which one
// function fixes for the whole program (installEngineModules, platform/app/EngineModules.h).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void pollEvents(Engine&) {}
  virtual void fixedStep(Engine&) {}
  virtual void animate(Engine&) {}
  virtual void render(Engine&) {}
  virtual void endOfFrame(Engine&) {}
  // An object is about to be destroyed (after its onDestroy hooks).
  virtual void onObjectDestroyed(GameObject&) {}
  virtual void onSceneLoaded(Engine&) {}
};

struct SceneDefinition {
  std::string name;
  std::function<void(Engine&)> build;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine) : engine_(engine) {}
  // Registers a scene; its build index is the registration order.
  void add(std::string name, std::function<void(Engine&)> build);
  // Takes effect at the end of the frame. Unknown names are logged and ignored.
  void load(const std::string& name);
  void load(int buildIndex);
  void reload();
  // Builds the scene now (start-up and tests); false for an unknown name or a refused build.
  bool loadImmediate(const std::string& name);
  [[nodiscard]] const std::string& activeSceneName() const noexcept { return activeName_; }
  [[nodiscard]] int activeSceneIndex() const noexcept { return activeIndex_; }
  [[nodiscard]] int sceneCount() const noexcept { return static_cast<int>(scenes_.size()); }
  [[nodiscard]] int indexOf(const std::string& name) const noexcept;
  // Empty for an index out of range.
  [[nodiscard]] const std::string& nameOf(int buildIndex) const noexcept;
  [[nodiscard]] bool hasPendingLoad() const noexcept { return pending_ >= 0; }
  [[nodiscard]] int loadCount() const noexcept { return loadCount_; }
  // With the new scene's name on every load, after the old scene's objects are gone and before
  // the new one is built (state kept across loads that names scene objects resets here).
  Event<const std::string&> sceneLoading;

  // After each scene build (its awakes done), after the modules heard of it. Listeners that
  // outlive scenes (kept objects) remove themselves when destroyed.
  Event<> sceneLoaded;

  // For a scene builder that cannot build its scene (a data file missing or refused): the load
  // fails with `reason`. What the builder made is removed once it returns, and buildFailed is
  // raised instead of sceneLoaded.
  void refuse(std::string reason);
  // Why the last load failed; empty when it succeeded.
  [[nodiscard]] const std::string& failure() const noexcept { return failure_; }
  Event<const std::string&> buildFailed;

 private:
  friend class Engine;
  void applyPending();
  void build(int index);
  Engine& engine_;
  std::vector<SceneDefinition> scenes_;
  std::string activeName_;
  int activeIndex_ = -1;
  int pending_ = -1;
  int loadCount_ = 0;
  std::string failure_;
};

// Layer names 0..31, shared by the process.
class Layers {
 public:
  static void setName(int layer, std::string name);
  [[nodiscard]] static const std::string& name(int layer);
  // -1 when no layer has that name.
  [[nodiscard]] static int fromName(const std::string& name);
  [[nodiscard]] static std::uint32_t mask(std::initializer_list<const char*> names);
  static void reset();
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to (one at a time). Fatal when none exists.
  [[nodiscard]] static Engine& current() noexcept {
    if (!current_) checkFatal("Engine::current", "no engine exists");
    return *current_;
  }
  [[nodiscard]] static bool hasCurrent() noexcept { return current_ != nullptr; }

  // One frame with a real step of `realDelta` seconds.
  void tick(double realDelta);
  // Headless: n frames of a fixed step.
  void runFrames(int n, double step = 1.0 / 60.0);
  void requestQuit() noexcept { quitRequested_ = true; }
  [[nodiscard]] bool quitRequested() const noexcept { return quitRequested_; }

  GameObject& createObject(std::string name, Transform* parent = nullptr);
  GameObject& instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
  GameObject& instantiate(const Template& t, Transform* parent = nullptr);
  // Deferred to the end of the frame.
  void destroy(GameObject& object);
  void destroy(GameObject& object, float delay);
  void destroy(Component& component);
  void destroyImmediate(GameObject& object);
  // Top-level objects only; the whole subtree survives scene loads.
  void dontDestroyOnLoad(GameObject& object);

  [[nodiscard]] GameObject* find(const std::string& name) const;
  [[nodiscard]] GameObject* findWithTag(const std::string& tag) const;
  template <class T>
  [[nodiscard]] T* findObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy()))
        if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy())) o->getComponents(out);
  }
  // Every live object, active or not, in creation order; `f` must not create or destroy objects.
  template <class F>
  void forEachObject(F&& f) const {
    for (auto& o : objects_)
      if (o && !o->destroyPending_) f(*o);
  }
  [[nodiscard]] std::size_t objectCount() const noexcept;

  [[nodiscard]] SceneManager& scenes() noexcept { return scenes_; }
  [[nodiscard]] Scheduler& scheduler() noexcept { return scheduler_; }
  [[nodiscard]] RoutineRunner& routines() noexcept { return routines_; }

  // Adds a module at the end of the frame order. Installing is the job of one function
  // (installEngineModules); a second module of one type is refused (checked) and the first returned.
  template <class M, class... Args>
  M& installModule(Args&&... args) {
    if (M* existing = findModule<M>()) {
      checkFailed("Engine::installModule", "the module is installed already");
      return *existing;
    }
    auto owned = std::make_unique<M>(*this, std::forward<Args>(args)...);
    M& ref = *owned;
    modules_.push_back({std::type_index(typeid(M)), std::move(owned)});
    return ref;
  }
  // An installed module. Modules are never made on demand: a missing one is fatal (use
  // findModule where the caller can do without).
  template <class M>
  M& module() const noexcept {
    M* m = findModule<M>();
    if (!m) checkFatal("Engine::module", "the module asked for is not installed (see installEngineModules)");
    return *m;
  }
  template <class M>
  [[nodiscard]] M* findModule() const noexcept {
    for (auto& m : modules_)
      if (m.type == std::type_index(typeid(M))) return static_cast<M*>(m.module.get());
    return nullptr;
  }
  // findModule for a caller that needs the module: a missing one fails the check named `call`
  // (null in release builds, where the caller then does nothing).
  template <class M>
  [[nodiscard]] M* requireModule(const char* call) const noexcept {
    M* m = findModule<M>();
    if (!m) checkFailed(call, "its engine module is not installed (see installEngineModules)");
    return m;
  }
  [[nodiscard]] std::size_t moduleCount() const noexcept { return modules_.size(); }
  // Registration (and so frame) order of the modules, by type.
  [[nodiscard]] std::vector<std::type_index> moduleOrder() const;

  // Building a scene or template: awake and onEnable wait until the outermost build ends.
  void beginBuild() noexcept { ++building_; }
  // Deactivates the object once the build in progress has run its awakes (at once outside a
  // build), so a page set up at creation, with its whole subtree awake, still starts hidden.
  void deactivateAfterBuild(GameObject& object);
  // Withdraws a pending deactivateAfterBuild: a page opened by a set-up step of the same build
  // stays shown.
  void keepActiveAfterBuild(const GameObject& object);
  void endBuild();
  [[nodiscard]] bool building() const noexcept { return building_ > 0; }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  struct HookEntry {
    std::uint64_t seq;
    Component* component;
  };
  // Components of one hook, in creation order; safe against changes while iterating.
  class HookList {
   public:
    void add(Component* c);
    void remove(Component* c);
    template <class F>
    void each(F&& f) {
      ++iterating_;
      for (std::size_t i = 0; i < items_.size(); ++i)
        if (Component* c = items_[i].component) f(*c);
      --iterating_;
      if (iterating_ == 0) settle();
    }
    [[nodiscard]] std::size_t size() const noexcept { return items_.size() + pending_.size(); }

   private:
    void settle();
    std::vector<HookEntry> items_;
    std::vector<HookEntry> pending_;
    int iterating_ = 0;
    bool holes_ = false;
  };

  void activateComponent(Component& c);
  void deactivateComponent(Component& c);
  void registerComponent(Component& c);
  void runStarts();
  void runFixedSteps();
  void processDestroys();
  void destroyTree(GameObject& o);
  void compactObjects();
  void unloadSceneObjects();

  static inline Engine* current_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> objects_;
  bool objectHoles_ = false;
  HookList update_, lateUpdate_, fixedUpdate_;
  std::vector<ObjectHandle> startQueue_;
  std::vector<ObjectHandle> awakeQueue_;
  std::vector<ObjectHandle> hideQueue_;
  bool flushingAwakes_ = false;
  struct DestroyRequest {
    ObjectHandle handle;
    bool isObject;
  };
  std::vector<DestroyRequest> destroyQueue_;
  std::uint64_t nextSequence_ = 1;
  int building_ = 0;
  bool quitRequested_ = false;
  double fixedAccumulator_ = 0.0;
  Scheduler scheduler_;
  RoutineRunner routines_;
  SceneManager scenes_{*this};
  struct ModuleEntry {
    std::type_index type;
    std::unique_ptr<EngineModule> module;
  };
  std::vector<ModuleEntry> modules_;
  int sceneSerial_ = 0;
};

// Shorthands for game code: act on Engine::current().
GameObject& createGameObject(std::string name, Transform* parent = nullptr);
GameObject& instantiate(const Template& t, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject& instantiate(const Template& t, Transform* parent = nullptr);
void destroy(GameObject& object);
void destroy(GameObject& object, float delay);
void dontDestroyOnLoad(GameObject& object);

}  // namespace platform
