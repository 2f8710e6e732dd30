#pragma once
// A snake's behaviour component, on the object that carries its sense volume (a child of the
// head, so it moves with it; that object's position is the snake's own position here). It writes
// what the snake and its head read each frame (SnakeSteering): the wanted steering direction and
// the sprint wish.
//
// Drivers, all on the main thread:
//   - the roaming routine: a random arena point every 10 s; a hunter re-aims at its prey every
//     1 s once attacking is enabled (5 s after set-up), keeping one prey for 10 passes;
//   - the sprint lottery, every 3 s from EnableAttacking on;
//   - the sense volume's contacts: flee from another snake's body or head every physics step of
//     an overlap, turn toward a pellet when it enters.
// On the player's snake the component exists but starts nothing; nobody reads its values there.
//
// Cost: two routines per computer snake, each resumed once per period; the wait steps and the
// one-slot search buffer are made once with the component, so nothing is allocated while playing.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/time/Routine.h"
#include "snake/SnakeSteering.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class SnakeHead;

class AI : public SnakeSteering {
 public:
  static constexpr float kHuntRadius = 250.0f;  // hunters search this far around themselves
  static constexpr int kPreyPasses = 10;        // passes a prey is followed before a new search
  static constexpr float kAttackDelay = 5.0f;   // seconds from set-up to EnableAttacking

  bool isAttackingPlayer = false;  // a hunter; decided by the population when the snake joins
  platform::Ref<::SnakeHead> SnakeHead;
  platform::WaitForSeconds waitForSec{3.0f};             // sprint lottery period
  std::uint32_t onlyPlayerMask = 0;                      // layers hunters search: the player's snake's (template data)
  platform::WaitForSeconds waitForSecDirection1{10.0f};  // roaming period
  platform::WaitForSeconds waitForSecDirection2{1.0f};   // hunting period
  // Slot 0 is the current prey, empty when none.
  std::array<platform::Ref<platform::Collider>, 1> hitBuffer{};
  // The roaming routine's present period: one of the two steps above.
  const platform::WaitForSeconds* tempWt = &waitForSecDirection1;
  std::int32_t AIAttctCounter = 0;  // hunting passes since the prey was acquired

  // Set-up at the first activation: the roaming routine and, 5 s later, EnableAttacking
  // (computer snakes only).
  void start() override;
  // Cancels a pending EnableAttacking (a deactivated snake also loses its routines).
  void onDisable() override;
  void onTriggerEnter(platform::Collider& other) override;
  void onTriggerStay(platform::Collider& other) override;

  // Starts the sprint lottery; a hunter switches to the 1 s period and starts a fresh count.
  void EnableAttacking();
  // Roaming (or hunting) forever; the first pass runs when started.
  platform::Routine changeDirectionRandomlyForRoaming();
  // One-in-four sprint wish, drawn every 3 s forever.
  platform::Routine sprintRandomly();
  // The routines start() and EnableAttacking() start, made but not begun (nothing of them runs):
  // for a snake built ahead, whose routine frames are then ready in the pool when they are dropped.
  void makeRoutinesAhead(std::vector<platform::Routine>& out);
  // Away from another snake's volume; sprint one time in seven, drawn anew at every call.
  void Escape(platform::GameObject& obj);
  // Toward a pellet that entered the sense volume.
  void Chase(platform::GameObject& obj);
  // A volume tagged "snakeHead" (lower-case s) entered: sprint toward it. No object of the game
  // carries that tag (heads carry "SnakeHead"), so this never runs in a match; read as a chase.
  void ChasePlayer(platform::GameObject& obj);

 private:
  // The snake's own position: this object's.
  [[nodiscard]] platform::Vector3 ownPosition() const;
  // One pass of the roaming routine.
  void roamOnce();
};
