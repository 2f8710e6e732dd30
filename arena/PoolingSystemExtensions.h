#pragma once
// The pool's static operations offered on any scene object; each forwards to PoolingSystem.
#include "platform/core/GameObject.h"

class PoolingSystemExtensions {
 public:
  // Frees a pooled item by deactivating it.
  static void DestroyAPS(platform::GameObject& myobject);
  // Emits particlesAmount particles at once when the object carries a particle system.
  static void PlayEffect(platform::GameObject& particleEffect, int particlesAmount);
  // Plays the object's own audio clip once when it carries an audio source.
  static void PlaySound(platform::GameObject& soundSource);
};
