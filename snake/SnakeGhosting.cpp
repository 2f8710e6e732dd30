/*
 * Compares the match's contact switch with the state last drawn and, on a change, writes the new
 * alpha into both skin lists.
 */
#include "snake/SnakeGhosting.h"

#include <memory>

#include "platform/render/Material.h"
#include "snake/SnakeMatch.h"

void SnakeGhosting::lateUpdate() {
  const SnakeMatch* match = SnakeMatch::current.get();
  const bool ghost = match && !match->contactsKill();
  if (ghost == ghosted_) return;
  ghosted_ = ghost;
  apply(ghost ? kGhostAlpha : 1.0f);
}

void SnakeGhosting::apply(float alpha) {
  SnakeMatch* match = SnakeMatch::current.get();
  if (!match) return;
  // Empty slots are skipped; red, green and blue stay untouched.
  for (auto* list : {&match->snakeMaterials, &match->snakeMaterials2})
    for (const std::shared_ptr<platform::Material>& m : *list)
      if (m) m->color.a = alpha;
}
