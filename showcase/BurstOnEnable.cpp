/*
 * Emits count particles on each enable; without a ParticleBurst nothing happens.
 */
#include "showcase/BurstOnEnable.h"

#include "platform/core/GameObject.h"
#include "platform/render/ParticleBurst.h"

void BurstOnEnable::onEnable() {
  if (auto* burst = gameObject().getComponent<platform::ParticleBurst>()) burst->emit(count);
}
