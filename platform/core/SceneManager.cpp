/*
 * Keeps the scene list and carries out the switch from one scene to the next. load and reload only
 * record an index in pending_; applyPending and loadImmediate unload the old objects and call
 * build. That runs the scene's builder between beginBuild and endBuild, then looks at failure_,
 * which refuse fills, to choose between buildFailed and telling the modules and sceneLoaded
 * listeners.
 */
#include "platform/core/SceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace platform {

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

void SceneManager::load(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    logError("scene: no scene named '%s'", name.c_str());
    return;
  }
  // A later request before applyPending replaces this one.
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

bool SceneManager::loadImmediate(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    logError("scene: no scene named '%s'", name.c_str());
    return false;
  }
  // pending_ is left alone, so a load queued earlier still takes place afterwards.
  engine_.unloadSceneObjects();
  build(i);
  return failure_.empty();
}

void SceneManager::applyPending() {
  if (pending_ < 0) return;
  int i = pending_;
  // Cleared before building, so that a load requested during the build is kept for the next
  // applyPending.
  pending_ = -1;
  engine_.unloadSceneObjects();
  build(i);
}

void SceneManager::refuse(std::string reason) {
  // The first reason wins. A blank one is replaced by a default text, because an empty failure_
  // means success.
  if (failure_.empty()) failure_ = reason.empty() ? std::string("the scene could not be built") : std::move(reason);
}

void SceneManager::build(int index) {
  // Kept even when the build is refused, so reload() then tries the same scene again.
  activeIndex_ = index;
  activeName_ = scenes_[static_cast<std::size_t>(index)].name;
  ++loadCount_;
  failure_.clear();
  sceneLoading.invoke(activeName_);
  logInfo("scene: loading '%s'", activeName_.c_str());
  engine_.beginBuild();
  scenes_[static_cast<std::size_t>(index)].build(engine_);
  engine_.endBuild();
  if (!failure_.empty()) {
    logError("scene: '%s' was not built: %s", activeName_.c_str(), failure_.c_str());
    engine_.unloadSceneObjects();
    buildFailed.invoke(failure_);
    return;
  }
  for (std::size_t mi = 0; mi < engine_.modules_.size(); ++mi) engine_.modules_[mi].module->onSceneLoaded(engine_);
  sceneLoaded.invoke();
}

}  // namespace platform
