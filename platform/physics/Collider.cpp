/*
 * Ties collider components to volumes in a physics world and turns the world's contact events into
 * trigger callbacks. Enabling a collider creates its volume on first use, brings it up to date and
 * registers it with the module, whose transform observers queue it for syncing. fixedStep drains
 * that queue, steps the world and dispatches the events. Object handles packed into the volumes'
 * user data lead back from an event or query to the collider. Callbacks may destroy objects, so
 * handles are resolved again between deliveries.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
// A volume exists only once a PhysicsModule took it; without the module (checked) it stays inert.
PhysicsModule* physicsOf(const Component& c) { return c.gameObject().engine().findModule<PhysicsModule>(); }
}  // namespace

// ---- Collider ---------------------------------------------------------------------------

float Collider::maxScale() const {
  Vector3 s = transform().lossyScale();
  // Absolute values make a mirrored axis count by its size: a scale of (2, -3, 1) gives 3.
  return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void Collider::setCenter(Vector3 center) noexcept {
  // Setting the same centre again returns early and does not report a shape change.
  if (center.x == center_.x && center.y == center_.y && center.z == center_.z) return;
  center_ = center;
  shapeChanged();
}

Vector3 Collider::worldCenter() const { return transform().transformPoint(center_); }

void Collider::setHasBody(bool body) {
  hasBody = body;
  // Before the first enable there is no volume to tell. The stored flag is enough then, as
  // createVolume and onEnable both read it.
  if (volume_ != VolumeId::None)
    if (PhysicsModule* m = physicsOf(*this)) m->world().setSensor(volume_, body);
}

void Collider::onEnable() {
  PhysicsModule* physics = gameObject().engine().requireModule<PhysicsModule>("Collider::onEnable");
  if (!physics) return;
  PhysicsModule& m = *physics;
  // The volume outlives a disable and is reused here, so it is created and given its user data
  // only once until onDestroy. The packed handle is what dispatch and overlapSphere resolve back
  // to this collider.
  if (volume_ == VolumeId::None) {
    volume_ = createVolume(m.world());
    m.world().setUserData(volume_, handle().packed());
  }
  // While disabled, the collider had no transform observer, so layer, sensor flag and shape may be
  // out of date. They are refreshed before setEnabled, so that the volume does not go live with
  // old values.
  m.world().setLayer(volume_, gameObject().layer());
  m.world().setSensor(volume_, hasBody);
  syncShape(m.world());
  m.world().setEnabled(volume_, true);
  m.add(*this);
}

void Collider::onDisable() {
  PhysicsModule* physics = physicsOf(*this);
  if (!physics) return;
  PhysicsModule& m = *physics;
  // A destroyed volume cannot be named in a later step: its contacts end now.
  if (gameObject().isDestroyed() && volume_ != VolumeId::None) m.endContactsNow(*this);
  // The volume is switched off, not destroyed. The step above needs the collider's volume id to
  // find its contacts.
  if (volume_ != VolumeId::None) m.world().setEnabled(volume_, false);
  m.remove(*this);
}

void Collider::onDestroy() {
  PhysicsModule* physics = physicsOf(*this);
  if (!physics) return;
  PhysicsModule& m = *physics;
  // Does nothing if onDisable already took the collider off the list. Leaving the list first keeps
  // syncAll from reaching a collider whose volume is gone.
  m.remove(*this);
  if (volume_ != VolumeId::None) m.world().destroy(volume_);
  volume_ = VolumeId::None;
}

// ---- shapes -----------------------------------------------------------------------------

void SphereCollider::setRadius(float r) noexcept {
  if (r == radius_) return;
  radius_ = r;
  shapeChanged();
}

// A sphere stays a sphere under uneven scale by following the largest axis: radius 0.5 at scale
// (2, -3, 1) becomes 1.5.
float SphereCollider::worldRadius() const { return radius_ * maxScale(); }

VolumeId SphereCollider::createVolume(PhysicsWorld& world) {
  SphereSettings s;
  s.center = worldCenter();
  s.radius = worldRadius();
  s.layer = gameObject().layer();
  // Starts switched off; onEnable turns it on once user data and shape are set.
  s.enabled = false;
  s.sensor = hasBody;
  return world.createSphere(s);
}

// Needs an existing volume. onEnable calls it after creating one, and syncAll only for registered
// colliders.
void SphereCollider::syncShape(PhysicsWorld& world) {
  world.setCenter(volume_, worldCenter());
  world.setRadius(volume_, worldRadius());
}

void BoxCollider::setSize(Vector3 s) noexcept {
  if (s.x == size_.x && s.y == size_.y && s.z == size_.z) return;
  size_ = s;
  shapeChanged();
}

VolumeId BoxCollider::createVolume(PhysicsWorld& world) {
  BoxSettings s;
  s.center = worldCenter();
  s.halfExtents = Vector3::scale(size_, transform().lossyScale()) * 0.5f;
  s.layer = gameObject().layer();
  s.enabled = false;
  s.sensor = hasBody;
  return world.createBox(s);
}

void BoxCollider::syncShape(PhysicsWorld& world) {
  world.setCenter(volume_, worldCenter());
  // Half extents are lengths, so a negative scale must not carry through: size (2, 4, 6) at scale
  // (1, -1, 0.5) gives (1, -2, 1.5), stored as (1, 2, 1.5).
  Vector3 h = Vector3::scale(size_, transform().lossyScale()) * 0.5f;
  world.setHalfExtents(volume_, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
}

// ---- Physics / module -------------------------------------------------------------------

int Physics::overlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask) {
  // Without an engine or physics module the query reports no hits and leaves `results` untouched.
  if (!TWISTREL_CHECK(Engine::hasCurrent(), "Physics::overlapSphere", "no engine exists")) return 0;
  PhysicsModule* m = Engine::current().requireModule<PhysicsModule>("Physics::overlapSphere");
  return m ? m->overlapSphere(center, radius, results, layerMask) : 0;
}

PhysicsModule::PhysicsModule(Engine& engine) : engine_(engine) { colliders_.reserve(4096); }

PhysicsModule::~PhysicsModule() {
  // Colliders may outlive the module, so their observers are detached from its change queue and
  // their indexes marked as unlisted.
  for (Collider* c : colliders_) {
    c->listIndex_ = -1;
    c->observer_.detach();
  }
}

void PhysicsModule::add(Collider& c) {
  // listIndex_ is the collider's position in colliders_, or negative when unlisted, which makes a
  // second add harmless. The observer's tag holds the same index, and the two must change
  // together.
  if (c.listIndex_ >= 0) return;
  c.listIndex_ = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
  c.observer_.tag = static_cast<std::uint32_t>(c.listIndex_);
  c.observer_.attach(c.transform(), changed_);
}

void PhysicsModule::remove(Collider& c) {
  if (c.listIndex_ < 0) return;
  auto i = static_cast<std::size_t>(c.listIndex_);
  // Removes in constant time by moving the last collider into the gap: taking index 1 out of four
  // moves index 3 to 1, and its index and tag follow. List order is therefore not stable. If `c`
  // is itself the last, it is briefly given its own index again, so the reset to -1 has to come
  // afterwards.
  colliders_[i] = colliders_.back();
  colliders_[i]->listIndex_ = static_cast<int>(i);
  colliders_[i]->observer_.tag = static_cast<std::uint32_t>(i);
  colliders_.pop_back();
  c.listIndex_ = -1;
  c.observer_.detach();
}

void PhysicsModule::syncAll() {
  // Each sync reads the world values of the collider's transform, as the change queue requires.
  changed_.drain([this](TransformObserver& o) {
    // Works only while the tag equals the collider's index, which add and remove maintain.
    Collider& c = *colliders_[o.tag];
    c.syncShape(world_);
    world_.setLayer(c.volume_, c.gameObject().layer());
  });
}

void PhysicsModule::fixedStep(Engine&) {
  // Moved transforms must reach the world before it steps, or contacts would be computed from old
  // positions. Listeners of `stepped` run last, after the trigger callbacks.
  syncAll();
  world_.step();
  dispatching_ = true;
  dispatch();
  dispatching_ = false;
  stepped.invoke();
}

namespace {
std::uint32_t hookFor(ContactPhase phase) {
  switch (phase) {
    case ContactPhase::Begin: return kHookTriggerEnter;
    case ContactPhase::Persist: return kHookTriggerStay;
    // Covers End, the remaining phase.
    default: return kHookTriggerExit;
  }
}

// Calls the matching trigger hook on the components of self's object, passing `other`. One call
// serves one side, so callers call it twice with the arguments swapped.
void deliver(Collider& self, Collider& other, ContactPhase phase) {
  GameObject& o = self.gameObject();
  const std::uint32_t hook = hookFor(phase);
  // The object's combined mask rules out the whole object before its components are looped over.
  if (!(o.hooks() & hook)) return;
  // Taken before any callback runs, because a callback may destroy `other`.
  ObjectHandle otherHandle = other.handle();
  const auto& comps = o.components();
  // Goes by index and reads size() each time, since a callback may change the component list and
  // invalidate iterators.
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (!(c.hooks() & hook)) continue;
    switch (phase) {
      case ContactPhase::Begin: c.onTriggerEnter(other); break;
      case ContactPhase::Persist: c.onTriggerStay(other); break;
      case ContactPhase::End: c.onTriggerExit(other); break;
    }
    if (!ObjectRegistry::resolve(otherHandle) || !ObjectRegistry::resolve(self.handle())) return;
  }
}
}  // namespace

// Sends the exit callbacks for a collider being destroyed, to both sides of its contacts, while
// its volume can still be named. onDisable calls it before switching the volume off.
void PhysicsModule::endContactsNow(Collider& dying) {
  const VolumeId id = dying.volume_;
  // Remembers volumes handled since the last dispatch began. If A and B touch and both are
  // destroyed, A's call ends the pair; B's call then finds A in the list and skips it, so the exit
  // is not sent twice.
  endedNow_.push_back(id);
  // The last step's Begin/Persist events are exactly the contacts that still stand.
  for (const ContactEvent& e : world_.events()) {
    if (e.phase == ContactPhase::End || (e.a != id && e.b != id)) continue;
    const VolumeId otherId = e.a == id ? e.b : e.a;
    if (std::find(endedNow_.begin(), endedNow_.end(), otherId) != endedNow_.end()) continue;
    // The other side's user data is in userB when the dying volume is `a`, otherwise in userA.
    auto* other = static_cast<Collider*>(ObjectRegistry::resolve(ObjectHandle::unpack(e.a == id ? e.userB : e.userA)));
    if (!other) continue;
    ObjectHandle ho = other->handle();
    deliver(dying, *other, ContactPhase::End);
    if (ObjectRegistry::resolve(ho) && ObjectRegistry::resolve(dying.handle()))
      deliver(*other, dying, ContactPhase::End);
  }
}

void PhysicsModule::dispatch() {
  // A new step has produced a new event list, so the volumes noted against the old one no longer
  // matter.
  endedNow_.clear();
  for (const ContactEvent& e : world_.events()) {
    auto* a = static_cast<Collider*>(ObjectRegistry::resolve(ObjectHandle::unpack(e.userA)));
    auto* b = static_cast<Collider*>(ObjectRegistry::resolve(ObjectHandle::unpack(e.userB)));
    if (!a || !b) continue;  // the other side is gone: nothing to name as "other"
    // Most pairs persist between pellets and heads that only care about the first touch.
    if (e.phase == ContactPhase::Persist && !((a->gameObject().hooks() | b->gameObject().hooks()) & kHookTriggerStay))
      continue;
    // An earlier callback in this loop may have disabled a collider. It then gets no more enter or
    // stay calls, but End still passes so that an exit can match its enter.
    if (e.phase != ContactPhase::End && (!a->isActiveAndEnabled() || !b->isActiveAndEnabled())) continue;
    // Delivery to `a` may destroy either collider; `b` gets its call only if both handles still
    // resolve.
    ObjectHandle hb = b->handle();
    deliver(*a, *b, e.phase);
    if (ObjectRegistry::resolve(hb) && ObjectRegistry::resolve(a->handle())) deliver(*b, *a, e.phase);
  }
}

int PhysicsModule::overlapSphere(Vector3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask) {
  // Queries see the volumes as of the last fixed step, like contacts do.
  if (scratch_.size() < results.size()) scratch_.resize(results.size());
  // The world fills scratch_ with packed handles, and its span is limited to the size of
  // `results`, so the hits fit. The buffer only grows and is reused between queries.
  int n = world_.overlapSphere(center, radius, std::span<std::uint64_t>(scratch_.data(), results.size()), layerMask);
  int out = 0;
  for (int i = 0; i < n; ++i) {
    auto* c = static_cast<Collider*>(
        ObjectRegistry::resolve(ObjectHandle::unpack(scratch_[static_cast<std::size_t>(i)])));
    // Handles that no longer resolve are skipped and the rest move up: with three hits and the
    // second gone, results[0] and results[1] are filled and 2 is returned.
    if (c) results[static_cast<std::size_t>(out++)] = c;
  }
  return out;
}

}  // namespace platform
