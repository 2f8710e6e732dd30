/*
 * Passes each call to the PoolingSystem static of the same name, so it keeps no state and needs no
 * pool instance.
 */
#include "arena/PoolingSystemExtensions.h"

#include "arena/PoolingSystem.h"

void PoolingSystemExtensions::DestroyAPS(platform::GameObject& myobject) { PoolingSystem::DestroyAPS(myobject); }

void PoolingSystemExtensions::PlayEffect(platform::GameObject& particleEffect, int particlesAmount) {
  PoolingSystem::PlayEffect(particleEffect, particlesAmount);
}

void PoolingSystemExtensions::PlaySound(platform::GameObject& soundSource) { PoolingSystem::PlaySound(soundSource); }
