#pragma once
// Scenes by name and build index, and their loading at the end of a frame.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

class Engine;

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

}  // namespace platform
