/*
 * Lends out copies of templates by switching their active flag, which is the record of use:
 * GetPooledItem looks for an inactive copy, InstantiateAPS activates it and DestroyAPS deactivates
 * it. start builds the copies, and a request made before that gets nullptr. The list
 * pooledItems[k] belongs to the kind poolingItems[k], so neither may be reordered alone. When a
 * kind has no free copy, poolExpand decides between growing it and returning nothing.
 */
#include "arena/PoolingSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleBurst.h"

using platform::GameObject;

void PoolingSystem::awake() { Instance = this; }

void PoolingSystem::start() {
  pooledItems.clear();
  // A kind skipped below still gets an empty list, which keeps the indices of later kinds matched
  // and lets a request grow it when it has a template.
  pooledItems.resize(poolingItems.size());
  for (std::size_t k = 0; k < poolingItems.size(); ++k) {
    const PoolingItem& kind = poolingItems[k];
    const std::int32_t count = kind.amount > 0 ? kind.amount : defaultPoolAmount;
    if (count < 1) continue;
    if (!kind.template_) {
      platform::logError("PoolingSystem: kind \"%s\" has no template; it stays empty", kind.templateName.c_str());
      continue;
    }
    pooledItems[k].reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) addCopy(k, true);
  }
}

GameObject& PoolingSystem::addCopy(std::size_t kindIndex, bool prepared) {
  GameObject& copy = gameObject().engine().instantiate(poolingItems[kindIndex].template_);
  if (prepared && prepareStartCopy) prepareStartCopy(copy);
  copy.setActive(false);
  // The copy is inactive by the time it is listed and returned, so GetPooledItem can hand out a
  // grown one as it would a found one.
  pooledItems[kindIndex].emplace_back(copy);
  copy.transform().setParent(&transform());
  return copy;
}

// Finding a copy does not reserve it: two calls without an activation between them return the same
// object. The first kind with a matching name settles the request, so a later kind of the same
// name is not searched.
GameObject* PoolingSystem::GetPooledItem(std::string_view itemType) {
  for (std::size_t k = 0; k < poolingItems.size(); ++k) {
    const PoolingItem& kind = poolingItems[k];
    if (kind.templateName != itemType) continue;
    if (k >= pooledItems.size()) return nullptr;  // not built yet
    for (const platform::Ref<GameObject>& item : pooledItems[k]) {
      GameObject* object = item.get();
      // A copy destroyed by someone else (or being destroyed) is never handed out again.
      if (object && !object->isDestroyed() && !object->activeSelf()) return object;
    }
    if (!poolExpand || !kind.template_) return nullptr;
    // Growth copies keep the template's own values: prepareStartCopy is not applied.
    return &addCopy(k, false);
  }
  return nullptr;
}

GameObject* PoolingSystem::InstantiateAPS(std::string_view itemType) {
  GameObject* item = GetPooledItem(itemType);
  if (item) item->setActive(true);
  return item;
}

GameObject* PoolingSystem::InstantiateAPS(std::string_view itemType, platform::Vector3 itemPosition,
                                          platform::Quaternion itemRotation) {
  GameObject* item = GetPooledItem(itemType);
  if (!item) return nullptr;
  // Placement comes before activation, so whatever runs on activation sees the requested position
  // instead of the one from its last use.
  item->transform().setPositionAndRotation(itemPosition, itemRotation);
  item->setActive(true);
  return item;
}

GameObject* PoolingSystem::InstantiateAPS(std::string_view itemType, platform::Vector3 itemPosition,
                                          platform::Quaternion itemRotation, GameObject& myParent) {
  GameObject* item = GetPooledItem(itemType);
  if (!item) return nullptr;
  item->transform().setPositionAndRotation(itemPosition, itemRotation);
  item->transform().setParent(&myParent.transform());
  item->setActive(true);
  return item;
}

// Needs no lookup in pooledItems, since GetPooledItem reads the active flag itself; that is why it
// can be static.
void PoolingSystem::DestroyAPS(GameObject& myObject) { myObject.setActive(false); }

void PoolingSystem::PlayEffect(GameObject& particleEffect, int particlesAmount) {
  if (auto* burst = particleEffect.getComponent<platform::ParticleBurst>()) burst->emit(particlesAmount);
}

void PoolingSystem::PlaySound(GameObject& soundSource) {
  if (auto* source = soundSource.getComponent<platform::AudioSource>()) source->playOneShot(source->clip());
}

std::string PoolingSystem::validate(platform::Engine& engine, const Requirements& required) const {
  auto label = [](std::size_t index, const PoolingItem& kind) {
    return "pool kind " + std::to_string(index) + " \"" + kind.templateName + "\"";
  };
  for (std::size_t k = 0; k < poolingItems.size(); ++k) {
    const PoolingItem& kind = poolingItems[k];
    if (!kind.template_) return label(k, kind) + " has no template to copy";
    if (!required.itemCheck) continue;
    // Inside a build bracket awake is deferred, and the copy is gone before the bracket closes.
    engine.beginBuild();
    GameObject& trial = kind.template_.build(engine);
    const bool passes = required.itemCheck(trial);
    engine.destroyImmediate(trial);
    engine.endBuild();
    // Tested after endBuild so that the early return cannot leave the build bracket open; passes
    // was copied out before the trial went away.
    if (!passes) {
      return label(k, kind) + ": a copy of its template \"" + kind.template_.name + "\" has no " +
             std::string(required.itemCheckName.empty() ? "required component" : required.itemCheckName);
    }
  }
  for (std::string_view name : required.kindNames) {
    bool found = false;
    for (const PoolingItem& kind : poolingItems) found = found || kind.templateName == name;
    if (!found) return "the pool has no kind named \"" + std::string(name) + "\"";
  }
  return {};
}
