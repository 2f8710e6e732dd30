// Cameras, renderer bounds and per-camera visibility.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/PortableMath.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

// ---- Camera -----------------------------------------------------------------------------

Camera* Camera::main() {
  if (!Engine::hasCurrent()) return nullptr;
  auto* m = Engine::current().findModule<RenderModule>();
  return m ? m->mainCamera() : nullptr;
}

void Camera::onEnable() {
  if (auto* m = gameObject().engine().requireModule<RenderModule>("Camera::onEnable")) m->addCamera(*this);
}
void Camera::onDisable() {
  if (auto* m = gameObject().engine().findModule<RenderModule>()) m->removeCamera(*this);
}

// Turns the point into camera space, divides by depth and maps -1..1 to pixels with y down. With a
// 90 degree field of view, aspect 1 and w = 800, a point 1 right and 2 ahead has ndcX = 0.5 and
// lands at x = 600. The returned z is the depth; when it is negative the point is behind the
// camera and x and y are mirrored, so check it first.
Vector3 Camera::worldToScreenPoint(Vector3 world, float w, float h) const {
  const Transform& t = transform();
  Vector3 v = t.rotation().inverse() * (world - t.position());
  float tanHalf = portable::tan(fieldOfView * kDeg2Rad * 0.5f);
  // Only the divisor is replaced at depth 0; the caller still gets the true v.z.
  float z = v.z != 0.0f ? v.z : 1e-6f;
  float ndcX = v.x / (z * tanHalf * aspect);
  float ndcY = v.y / (z * tanHalf);
  return {(ndcX + 1.0f) * 0.5f * w, (1.0f - ndcY) * 0.5f * h, v.z};
}

// Casts a ray through the pixel onto the horizontal plane at planeY. `out` is written only when
// the result is true.
bool Camera::screenToWorldOnPlane(Vector2 screen, float w, float h, float planeY, Vector3& out) const {
  const Transform& t = transform();
  float tanHalf = portable::tan(fieldOfView * kDeg2Rad * 0.5f);
  float ndcX = screen.x / w * 2.0f - 1.0f;
  float ndcY = 1.0f - screen.y / h * 2.0f;
  // Not normalised: the forward part is 1, so s below is a depth along the view axis, and origin +
  // dir * s still lands on the plane.
  Vector3 dir = t.rotation() * Vector3(ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f);
  Vector3 origin = t.position();
  if (std::fabs(dir.y) < 1e-8f) return false;
  float s = (planeY - origin.y) / dir.y;
  // The plane lies behind the ray's start.
  if (s < 0.0f) return false;
  out = origin + dir * s;
  return true;
}

bool Camera::seesSphere(Vector3 center, float radius) const {
  const Transform& t = transform();
  return ViewFrustum::of(t.position(), t.rotation(), fieldOfView, aspect, nearClipPlane, farClipPlane, cullingMask, 1)
      .seesSphere(center, radius);
}

// ---- Renderer ---------------------------------------------------------------------------

bool Renderer::isVisibleFrom(const Camera& camera) const noexcept {
  // The slot is checked first, because an unregistered camera has slot -1 and a negative shift is
  // undefined.
  return camera.slot() >= 0 && (visibleMask_ & (1u << camera.slot())) != 0;
}

Vector3 Renderer::boundsCenter() const { return transform().position(); }

float Renderer::worldBoundsRadius() const {
  Vector3 s = transform().lossyScale();
  // The largest axis decides, and mirrored scales count by size: scale (2, -3, 1) triples the
  // radius.
  return boundsRadius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

void SpriteRenderer::setHalo(SpriteRenderer* glow) {
  // The old glow is released only if it still names this renderer; another may have claimed it
  // since. Doing this before the new link also makes setting the same glow twice harmless.
  if (SpriteRenderer* old = halo_.get(); old && old->haloOwner_ == this) old->haloOwner_.reset();
  halo_ = glow;
  if (glow) glow->haloOwner_ = this;
}

void Renderer::onEnable() {
  if (auto* m = gameObject().engine().requireModule<RenderModule>("Renderer::onEnable")) m->addRenderer(*this);
}
void Renderer::onDisable() {
  if (auto* m = gameObject().engine().findModule<RenderModule>()) m->removeRenderer(*this);
}
void Renderer::onDestroy() {}

// ---- RenderModule -----------------------------------------------------------------------

RenderModule::RenderModule(Engine& engine) : engine_(engine), backend_(std::make_unique<NullRenderBackend>()) {
  cameras_.reserve(8);
  renderers_.reserve(4096);
  visible_.reserve(1024);
  changes_.reserve(256);
  notices_.reserve(256);
  leftVisible_.reserve(512);
}

RenderModule::~RenderModule() {
  // Renderers and cameras can outlive the module. Index and slot -1 turn a later remove call into
  // a no-op, and detaching takes the observers off the change queue that is about to go.
  for (Renderer* r : renderers_) {
    r->listIndex_ = -1;
    r->observer_.detach();
  }
  for (Camera* c : cameras_) c->slot_ = -1;
}

void RenderModule::setBackend(std::unique_ptr<RenderBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderModule::addOverlay(OverlayDrawer* drawer, int order) {
  // Adding a drawer again moves it to its new order instead of listing it twice; upper_bound then
  // puts it after those of equal order, so it draws over them.
  removeOverlay(drawer);
  auto it = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const Overlay& e) { return o < e.order; });
  overlays_.insert(it, {drawer, order});
}

void RenderModule::removeOverlay(OverlayDrawer* drawer) {
  std::erase_if(overlays_, [drawer](const Overlay& o) { return o.drawer == drawer; });
}

void RenderModule::setQualityLevel(int level) noexcept { quality_ = std::clamp(level, 0, qualityLevelCount() - 1); }

// A pinned level wins outright; otherwise the lower of the chosen level and the governor's cap
// counts. Quality 3 with cap 1 draws at 1, and a pin of 2 draws at 2.
int RenderModule::drawQualityLevel() const noexcept { return pin_ >= 0 ? pin_ : std::min(quality_, governor_.cap()); }

void RenderModule::pinQualityLevel(int level) noexcept {
  pin_ = level >= 0 && level < qualityLevelCount() ? level : -1;
}

void RenderModule::noteFrameTime(double seconds) {
  const int fps = Time::targetFrameRate();
  if (fps > 0) governor_.setBudget(1.0 / fps);
  const int before = drawQualityLevel();
  // The cap can change without effect while a pin or a lower chosen level decides, so only a
  // change of the drawn level is logged.
  if (governor_.frame(seconds) && drawQualityLevel() != before)
    logInfo("RENDER: quality %d -> %d (frames %s their budget)", before, drawQualityLevel(),
            drawQualityLevel() < before ? "over" : "well within");
}

DrawPath RenderModule::activeDrawPath() const noexcept {
  if (options_.path != DrawPath::Auto) return options_.path;
  return backend_->accelerated() ? DrawPath::Gpu : DrawPath::Software;
}

Camera* RenderModule::mainCamera() const noexcept {
  for (Camera* c : cameras_)
    if (c->isMain) return c;
  return cameras_.empty() ? nullptr : cameras_.front();
}

void RenderModule::addCamera(Camera& c) {
  if (c.slot_ >= 0) return;
  // A visibility mask has 32 bits and updateVisibility() holds 32 frusta. A camera beyond that
  // keeps slot -1 and sees nothing.
  if (cameras_.size() >= 32) return;
  cameras_.push_back(&c);
  // Slots are list positions; keep them in step.
  for (std::size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->slot_ = static_cast<int>(i);
}

void RenderModule::removeCamera(Camera& c) {
  if (c.slot_ < 0) return;
  std::erase(cameras_, &c);
  c.slot_ = -1;
  for (std::size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->slot_ = static_cast<int>(i);
  // Masks are recomputed next pass; bits of the removed camera go with it.
}

// A renderer's position in renderers_, its index in grid_ and its observer's tag are one number.
// Add and remove must change all three together, or moved bounds would be written to another
// renderer's entry.
void RenderModule::addRenderer(Renderer& r) {
  if (r.listIndex_ >= 0) return;
  const std::size_t index = renderers_.size();
  r.listIndex_ = static_cast<int>(index);
  renderers_.push_back(&r);
  // Every renderer may become visible, or change, in one pass: no pass allocates.
  if (visible_.capacity() < renderers_.size()) {
    // Follows the list's capacity rather than its size, so these grow only when the list itself
    // has grown.
    visible_.reserve(renderers_.capacity());
    changes_.reserve(renderers_.capacity());
    notices_.reserve(renderers_.capacity());
  }
  // A renderer re-enabled before its invisible notice keeps its mask: the notice is still owed.
  grid_.add(r.boundsCenter(), r.worldBoundsRadius(), 1u << r.gameObject().layer(), r.visibleMask_);
  r.observer_.tag = static_cast<std::uint32_t>(index);
  r.observer_.attach(r.transform(), changed_);
}

void RenderModule::removeRenderer(Renderer& r) {
  if (r.listIndex_ < 0) return;
  auto i = static_cast<std::size_t>(r.listIndex_);
  // The last renderer fills the gap, and removeSwap() makes the same move in the grid: removing 2
  // of 5 entries numbered from 0 brings number 4 to 2. When r is itself the last, these lines
  // write its own index back, so listIndex_ = -1 has to come after them.
  renderers_[i] = renderers_.back();
  renderers_[i]->listIndex_ = static_cast<int>(i);
  renderers_[i]->observer_.tag = static_cast<std::uint32_t>(i);
  renderers_.pop_back();
  grid_.removeSwap(i);
  r.listIndex_ = -1;
  r.observer_.detach();
  // The visible list outlives the pass (drawing): it must not keep r. It holds only renderers
  // with a visible mask.
  if (r.visibleMask_ != 0) {
    if (auto it = std::find(visible_.begin(), visible_.end(), &r); it != visible_.end()) {
      *it = visible_.back();
      visible_.pop_back();
    }
  }
  // The invisible notice is owed, not sent here; updateVisibility() delivers it unless r has been
  // enabled again by then.
  if (r.visibleMask_ != 0) leftVisible_.emplace_back(&r);
}

void RenderModule::refreshBounds(std::size_t index) {
  const Renderer& r = *renderers_[index];
  grid_.update(index, r.boundsCenter(), r.worldBoundsRadius(), 1u << r.gameObject().layer());
}

void RenderModule::notify(Renderer& r, bool visible) {
  // Reaches every component of the renderer's object, enabled or not.
  GameObject& o = r.gameObject();
  // A hook may destroy the object, so its handle is taken beforehand and resolved after each call,
  // before the component list is touched again.
  ObjectHandle self = o.handle();
  const auto& comps = o.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (!(c.hooks() & kHookVisibility)) continue;
    if (visible) {
      c.onBecameVisible();
    } else {
      c.onBecameInvisible();
    }
    if (!ObjectRegistry::resolve(self)) return;
  }
}

// One pass: owed notices first, then camera frusta, moved bounds, the grid test, notifications,
// and last the list to draw. Bounds must be refreshed before the grid test, or it would judge old
// positions.
void RenderModule::updateVisibility() {
  const float aspect = backend_->height() > 0
                           ? static_cast<float>(backend_->width()) / static_cast<float>(backend_->height())
                           : 1.0f;
  for (Camera* c : cameras_) c->aspect = aspect;

  // Walked by index because a notification may disable more renderers, which appends here; those
  // are handled in the same loop.
  for (std::size_t i = 0; i < leftVisible_.size(); ++i) {
    Renderer* r = leftVisible_[i].get();
    if (r && r->listIndex_ < 0 && r->visibleMask_ != 0) {
      // Cleared before the call, so a second entry for this renderer is skipped and a hook that
      // enables it again registers it as unseen.
      r->visibleMask_ = 0;
      notify(*r, false);
    }
  }
  leftVisible_.clear();

  // Per-camera frustum terms, computed once per pass rather than per renderer.
  ViewFrustum frusta[32];
  std::size_t cameraCount = 0;
  for (Camera* c : cameras_) {
    const Transform& t = c->transform();
    frusta[cameraCount++] = ViewFrustum::of(t.position(), t.rotation(), c->fieldOfView, c->aspect, c->nearClipPlane,
                                            c->farClipPlane, c->cullingMask, 1u << c->slot_);
  }

  // Bounds of what moved, resized or changed layer since the last pass (reading them refreshes
  // the transforms, as the change queue requires).
  changed_.drain([this](TransformObserver& o) { refreshBounds(o.tag); });

  // Only renderers a camera may see and those seen last pass can change; the rest stay unseen.
  grid_.pass(std::span<const ViewFrustum>(frusta, cameraCount), changes_);
  notices_.clear();
  // Indexes become pointers before any hook runs, since enabling or disabling renderers moves
  // others to new indexes.
  for (const VisibilityGrid::Change& c : changes_) notices_.push_back({renderers_[c.index], c.mask, c.flipped});
  // Notifications go out in list order. They may enable or disable renderers.
  visible_.clear();
  for (const Notice& n : notices_) {
    Renderer& r = *n.renderer;
    if (r.listIndex_ < 0) continue;  // disabled by an earlier notification
    r.visibleMask_ = n.mask;
    if (n.flipped) notify(r, n.mask != 0);
  }
  // Filled after the notifications, from the grid's current list, so renderers disabled by a hook
  // are not drawn.
  for (std::uint32_t i : grid_.seen()) visible_.push_back(renderers_[i]);
}

void RenderModule::render(Engine&) {
  const auto started = std::chrono::steady_clock::now();
  updateVisibility();
  // Visibility and its notifications run even when the back end draws nothing; only the drawing is
  // skipped.
  if (!backend_->drawsPixels()) {
    renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return;
  }
  Camera* main = mainCamera();
  backend_->beginFrame(main ? main->backgroundColor : Color::hex(0x0B1426));
  // Cameras draw in increasing depth, ties in the order they were enabled.
  drawOrder_.assign(cameras_.begin(), cameras_.end());
  // (Slots are enable order; std::stable_sort would allocate a buffer every frame.)
  std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->slot_ < b->slot_;
  });
  // Overlays come after the cameras and so lie on top of the world.
  for (Camera* c : drawOrder_) drawWorld(*c);
  for (const Overlay& o : overlays_) o.drawer->drawOverlay(*backend_);
  backend_->endFrame();
  renderSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

}  // namespace platform
