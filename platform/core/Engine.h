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
#include "platform/core/HookList.h"
#include "platform/core/Layers.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Services.h"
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

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine game code talks to: the newest one, until it goes (then the one made before it)
  // or another is made current. Fatal when none exists.
  [[nodiscard]] static Engine& current() noexcept {
    if (!current_) checkFatal("Engine::current", "no engine exists");
    return *current_;
  }
  [[nodiscard]] static bool hasCurrent() noexcept { return current_ != nullptr; }
  void makeCurrent() noexcept { current_ = this; }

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
  [[nodiscard]] Layers::Table& layerTable() noexcept { return layers_; }
  // The services of this engine (platform/core/Services.h).
  [[nodiscard]] Services& services() noexcept { return services_; }
  [[nodiscard]] const Services& services() const noexcept { return services_; }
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
  // Room in the frame's hook lists for `more` components to come, so activating them allocates nothing.
  void reserveHooks(std::size_t more) {
    update_.reserve(more);
    lateUpdate_.reserve(more);
    fixedUpdate_.reserve(more);
    startQueue_.reserve(startQueue_.size() + more);
  }

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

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
  static inline std::vector<Engine*> live_;  // in the order they were made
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
  Layers::Table layers_;
  Services services_;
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
