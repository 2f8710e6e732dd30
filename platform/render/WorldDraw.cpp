// Drawing of the world view for one camera: the floor (main camera only), then every renderer
// the camera sees, by sorting order then creation order. This file works out where each thing
// lands on screen; a draw path (WorldPath.h) turns that into back-end calls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/render/BallPainter.h"
#include "platform/render/FloorDrawer.h"
#include "platform/render/GpuPath.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SoftwarePath.h"
#include "platform/render/WorldView.h"

namespace platform {

using draw::BallDraw;
using draw::GlowDraw;
using draw::Placement;
using draw::SpriteDraw;
using draw::View;

// Turns the list of visible renderers into an ordered stream of balls, sprites and glows for one
// camera at a time. RenderModule, at the end, creates it on the first drawWorld() and calls
// beginFrame() before the first camera's draw(). Each draw() picks a path, paints the floor
// straight onto the back end, opens the path with begin(), feeds it the sorted items and closes
// with flush(); that order must hold. The placing helpers return false for what lies before the
// near plane or is too small, and the caller then skips it. bakeHalos_ is set per draw() and tells
// drawSprite() whether a glow may merge with its sprite.
class WorldDrawer {
 public:
  WorldDrawer() { items_.reserve(4096); }

  void beginFrame() {
    floor_.beginFrame();
    if (software_) software_->beginFrame();
    if (gpu_) gpu_->beginFrame();
  }

  // Returns how many items were listed, not how many reached the path: a listed ball or sprite can
  // still be dropped later for being too small, too faint or too near.
  std::size_t draw(RenderBackend& b, Camera& camera, const std::vector<Renderer*>& renderers, const FloorStyle* floor,
                   int quality, DrawPath pathKind, const DrawOptions& options) {
    const View view = View::of(camera, static_cast<float>(b.width()), static_cast<float>(b.height()));
    const bool gpu = pathKind == DrawPath::Gpu;
    draw::WorldPath& path = gpu ? gpuPath()
                                : softwarePath(options.shortcuts,
                                               static_cast<long>(b.width()) * static_cast<long>(b.height()));
    // Without a visible floor the glows lie on the camera's clear colour, so that is the backdrop;
    // a drawn floor replaces it with its mean colour.
    Color backdrop = camera.backgroundColor;
    if (floor && floor->visible) {
      const auto mode = gpu                 ? draw::FloorDrawer::Mode::Batched
                        : options.shortcuts ? draw::FloorDrawer::Mode::Scrolled
                                            : draw::FloorDrawer::Mode::Tiles;
      floor_.draw(b, view, camera, *floor, quality, mode);
      backdrop = floor_.meanColor(*floor, quality);
    }
    path.begin(b, quality, backdrop);
    // Must be set before the item loop, since both a halo and its sprite read it to agree on which
    // of them draws the glow.
    bakeHalos_ = !gpu && options.shortcuts;

    items_.clear();
    // Room for every renderer the module may report visible (grows only after renderers came).
    if (items_.capacity() < renderers.capacity()) items_.reserve(renderers.capacity());
    for (Renderer* r : renderers)
      if (r->kind() != RendererKind::Custom && r->isVisibleFrom(camera))
        items_.push_back({r->sortingOrder, r->sequence(), r});
    // std::sort is not stable, so the sequence settles ties. Items (order 0, sequence 7), (0, 3)
    // and (-1, 9) come out as -1/9, 0/3, 0/7. Depth plays no part.
    std::sort(items_.begin(), items_.end(), [](const Item& x, const Item& y) {
      return x.order != y.order ? x.order < y.order : x.sequence < y.sequence;
    });
    for (const Item& it : items_) {
      // The downcasts are unchecked and rely on kind() matching the renderer's real class.
      switch (it.renderer->kind()) {
        case RendererKind::Mesh: drawMesh(path, view, static_cast<const MeshRenderer&>(*it.renderer), quality); break;
        case RendererKind::Sprite:
          drawSprite(path, view, camera, static_cast<const SpriteRenderer&>(*it.renderer));
          break;
        case RendererKind::Particles: drawParticles(path, view, static_cast<const ParticleBurst&>(*it.renderer)); break;
        case RendererKind::Custom: break;
      }
    }
    // Anything still batched must go out now: the next camera's floor is drawn directly on the
    // back end and would otherwise end up beneath this camera's leftovers.
    path.flush();
    return items_.size();
  }

  [[nodiscard]] std::size_t bytes() const {
    return floor_.bytes() + (software_ ? software_->bytes() : 0) + (gpu_ ? gpu_->bytes() : 0);
  }
  [[nodiscard]] RenderModule::DrawCacheCounts counts() const {
    // Both paths may exist if the draw path was switched, so the shared counters add up over the
    // two; the last three come from the software path alone.
    RenderModule::DrawCacheCounts c;
    if (software_) {
      c.pagesReused += software_->frames().recycledPages();
      c.framesPainted += software_->frames().createdTotal();
      c.scaledInstead += software_->scaledInstead();
      c.stoodIn += software_->stoodIn();
      c.laddered += software_->laddered();
    }
    if (gpu_) {
      c.pagesReused += gpu_->store().recycledPages();
      c.framesPainted += gpu_->store().createdTotal();
    }
    return c;
  }

 private:
  // The sort keys are copied here so that comparing need not follow the pointer. The renderer is
  // borrowed and is used only during the draw() that listed it.
  struct Item {
    int order;
    std::uint64_t sequence;
    Renderer* renderer;
  };

  // Made for the output it first draws to: its frame pages are sized for that many pixels.
  draw::WorldPath& softwarePath(bool shortcuts, long outputPixels) {
    if (!software_) software_ = std::make_unique<draw::SoftwarePath>(outputPixels);
    // Set on every call, so a changed option takes effect at the next draw without rebuilding the
    // path.
    software_->setShortcuts(shortcuts);
    return *software_;
  }
  draw::WorldPath& gpuPath() {
    if (!gpu_) gpu_ = std::make_unique<draw::GpuPath>();
    return *gpu_;
  }

  // ---- Balls ------------------------------------------------------------------------------

  static void drawMesh(draw::WorldPath& path, const View& view, const MeshRenderer& r, int quality) {
    const Material* m = r.material.get();
    const float alpha = m ? m->color.a : 1.0f;
    // 0.002 of 255 is about half a colour step, too faint to show. A ball without a material
    // counts as opaque white.
    if (alpha <= 0.002f) return;
    const Transform& t = r.transform();
    const Vector3 s = t.lossyScale();
    Vector3 fwd, right;
    draw::flatAxes(t, fwd, right);
    // Absolute scales keep the size positive when a transform is mirrored.
    const float halfW = r.boundsRadius() * std::fabs(s.x), halfL = r.boundsRadius() * std::fabs(s.z);
    Placement p;
    if (!draw::place(view, t.position(), right * halfW, fwd * halfL, p)) return;
    // A ball's outline is not foreshortened like a flat disc's: from a tilted camera it keeps its
    // size at its depth and only its heading comes from the projection.
    const float ppu = view.scaleY / p.depth;
    // Replaces the foreshortened sizes from place(), keeping its centre, heading and depth. With
    // scaleY 600 at depth 20 a unit spans 30 pixels, so a half width of 0.5 gives 30 pixels
    // across.
    p.across = 2.0f * halfW * ppu;
    p.along = 2.0f * halfL * ppu;
    if (p.across < 0.5f || p.along < 0.5f) return;

    // A textured material is drawn as a tinted sprite of the whole texture and returns early, so
    // neither the ball shading nor the material's glow applies to it.
    if (m && m->texture) {
      path.sprite(
          {m->texture.get(), RectI{0, 0, m->texture->width(), m->texture->height()}, p, m->color, BlendMode::Alpha});
      return;
    }
    BallDraw d;
    d.place = p;
    d.width = std::max(1, static_cast<int>(std::lround(p.across)));
    d.length = std::max(1, static_cast<int>(std::lround(p.along)));
    d.look = BallLook::of(m, quality >= 2);
    d.alpha = alpha;
    d.glow = m && m->glow > 0.0f && quality >= 1 ? m->glow : 0.0f;
    d.glowColor = m ? m->color : Color::white();
    path.ball(d);
  }

  // ---- Sprites -------------------------------------------------------------------------------

  // The sprite and its halo go as one when the software path may bake them: a centred, flat,
  // plainly blended sprite over a plain additive glow on its own spot, drawn beneath it. Decided
  // the same way from either side, so the halo is skipped exactly when its sprite takes it.
  static bool bakeable(const SpriteRenderer& body, const SpriteRenderer& halo) {
    // The alpha limit must match the early return in drawSprite(): a sprite that faint never
    // draws, so a halo left to it would vanish too.
    if (!body.sprite || !body.sprite->texture || body.additive || body.billboard || body.tint.a <= 0.002f) return false;
    // Only with a centred pivot does the sprite's middle fall on its transform's position, where
    // the glow is centred.
    if (body.sprite->pivot.x != 0.5f || body.sprite->pivot.y != 0.5f) return false;
    if (halo.sprite || !halo.additive || halo.billboard || halo.sortingOrder > body.sortingOrder) return false;
    if (!halo.isActiveAndEnabled() || !body.isActiveAndEnabled()) return false;
    return (halo.transform().position() - body.transform().position()).sqrMagnitude() < 1e-8f;
  }

  void drawSprite(draw::WorldPath& path, const View& view, const Camera& camera, const SpriteRenderer& r) {
    if (r.tint.a <= 0.002f) return;
    if (!r.sprite || !r.sprite->texture) {
      // The owner must be visible to this camera, or it is not in the list and nobody would draw
      // the halo. When any check fails, the halo draws itself in its own slot.
      if (bakeHalos_)
        if (const SpriteRenderer* owner = r.haloOwner();
            owner && owner->halo() == &r && owner->isVisibleFrom(camera) && bakeable(*owner, r))
          return;  // drawn with its sprite
      GlowDraw own;
      if (glowOf(view, r, own)) path.glow(own);
      return;
    }
    GlowDraw glow;
    const SpriteRenderer* halo = bakeHalos_ ? r.halo() : nullptr;
    // glowOf() comes last, so a halo that stays non-null guarantees that `glow` is filled in.
    if (halo &&
        !(halo->haloOwner() == &r && halo->isVisibleFrom(camera) && bakeable(r, *halo) && glowOf(view, *halo, glow)))
      halo = nullptr;
    SpriteDraw sprite;
    if (!spriteOf(view, r, sprite)) {
      if (halo) path.glow(glow);  // its halo was left for this slot
      return;
    }
    if (halo) {
      path.spriteWithHalo(sprite, glow);
    } else {
      path.sprite(sprite);
    }
  }

  // A null-sprite renderer as a glow.
  static bool glowOf(const View& view, const SpriteRenderer& r, GlowDraw& out) {
    const Vector3 s = r.transform().lossyScale();
    // The larger axis sets the diameter, keeping the glow round. With radius 0.5 and scale (2, 1,
    // 3) a flat glow is 3 units wide and a billboard one 2.
    const float d = 2.0f * r.boundsRadius() * std::max(std::fabs(s.x), std::fabs(r.billboard ? s.y : s.z));
    Placement p;
    if (!placeSprite(view, r.transform(), d, d, {0.5f, 0.5f}, r.billboard, p)) return false;
    // Taking the larger projected side stops a tilted camera from shrinking the glow: 40 by 28
    // pixels gives 40.
    out = {p.center, std::max(p.across, p.along), r.tint, r.tint.a,
           r.additive ? BlendMode::Additive : BlendMode::Alpha};
    return true;
  }

  // A textured renderer as a sprite.
  static bool spriteOf(const View& view, const SpriteRenderer& r, SpriteDraw& out) {
    // The caller has already checked that the sprite and its texture exist.
    const Sprite* sprite = r.sprite.get();
    const Vector3 s = r.transform().lossyScale();
    const RectI rect = sprite->pixelRect();
    // A zero or negative density falls back to 100, which avoids a division by zero. A region 64
    // pixels wide at scale 2 then spans 1.28 units.
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    const float w = static_cast<float>(rect.w) / ppu * std::fabs(s.x);
    const float h = static_cast<float>(rect.h) / ppu * std::fabs(r.billboard ? s.y : s.z);
    Placement p;
    if (!placeSprite(view, r.transform(), w, h, sprite->pivot, r.billboard, p)) return false;
    out = {sprite->texture.get(), rect, p, r.tint, r.additive ? BlendMode::Additive : BlendMode::Alpha};
    return true;
  }

  static bool placeSprite(const View& view, const Transform& t, float w, float h, Vector2 pivot, bool billboard,
                          Placement& p) {
    if (billboard) {
      // Facing the camera: its axes are the camera's right and up.
      const Vector3 right = view.rotation * Vector3::right(), up = view.rotation * Vector3::up();
      // The pivot is a fraction of the size, and the centre moves away from it: pivot x 0 with
      // width 2 shifts the centre 1 unit right, while 0.5 shifts nothing.
      const Vector3 centre = t.position() + right * ((0.5f - pivot.x) * w) + up * ((0.5f - pivot.y) * h);
      if (!draw::place(view, centre, right * (w * 0.5f), up * (h * 0.5f), p)) return false;
      p.heading = 0.0f;
      return p.across >= 0.5f && p.along >= 0.5f;
    }
    Vector3 fwd, right;
    draw::flatAxes(t, fwd, right);
    // Lying flat, the sprite's height runs along the heading, so forward takes the part that up
    // has for a billboard.
    const Vector3 centre = t.position() + right * ((0.5f - pivot.x) * w) + fwd * ((0.5f - pivot.y) * h);
    return draw::place(view, centre, right * (w * 0.5f), fwd * (h * 0.5f), p) && p.across >= 0.5f && p.along >= 0.5f;
  }

  static void drawParticles(draw::WorldPath& path, const View& view, const ParticleBurst& burst) {
    for (const ParticleBurst::Particle& q : burst.particles()) {
      const Vector3 v = view.toView(q.position);
      // Also keeps the divisions by v.z here and in toScreen() away from zero, as nearZ is at
      // least 1e-4.
      if (v.z < view.nearZ) continue;
      const Vector2 c = view.toScreen(v);
      // Distant particles stay at least 2 pixels wide: size 0.1 with scaleY 600 at depth 50 would
      // be 1.2.
      const float d = std::max(2.0f, burst.particleSize * view.scaleY / v.z);
      const float life = clamp01(q.age / q.lifetime);
      // Opacity falls linearly with age: at age 0.5 of a lifetime of 2, three quarters remain.
      path.glow({c, d, q.color, q.color.a * (1.0f - life), BlendMode::Additive});
    }
  }

  draw::FloorDrawer floor_;
  std::unique_ptr<draw::SoftwarePath> software_;
  std::unique_ptr<draw::GpuPath> gpu_;
  std::vector<Item> items_;
  bool bakeHalos_ = false;
};

// Defined here because delete needs the complete WorldDrawer, which only this source file defines.
void WorldDrawerDeleter::operator()(WorldDrawer* drawer) const noexcept { delete drawer; }

void RenderModule::drawWorld(Camera& camera) {
  if (!drawer_) drawer_.reset(new WorldDrawer());
  // render() draws the cameras in list order: the first one opens the frame.
  if (!cameras_.empty() && &camera == cameras_.front()) {
    drawer_->beginFrame();
    drawnCount_ = 0;
  }
  const FloorStyle* floor = &camera == mainCamera() ? &floor_ : nullptr;
  // Adds up over the frame's cameras, so a renderer listed for two of them counts twice.
  drawnCount_ += drawer_->draw(*backend_, camera, visible_, floor, drawQualityLevel(), activeDrawPath(), options_);
}

std::size_t RenderModule::drawCacheBytes() const noexcept { return drawer_ ? drawer_->bytes() : 0; }

RenderModule::DrawCacheCounts RenderModule::drawCacheCounts() const noexcept {
  return drawer_ ? drawer_->counts() : DrawCacheCounts{};
}

// Uses the same projection as the drawing, with y growing downwards. On false, outPixels is left
// untouched; a point beyond the screen's sides still returns true, with coordinates outside the
// output.
bool RenderModule::worldToScreen(Vector3 world, Vector2& outPixels) const {
  const Camera* cam = mainCamera();
  if (!cam) return false;
  const View view = View::of(*cam, static_cast<float>(backend_->width()), static_cast<float>(backend_->height()));
  const Vector3 v = view.toView(world);
  if (v.z < view.nearZ) return false;
  outPixels = view.toScreen(v);
  return true;
}

void RenderModule::setFloorStyle(const FloorStyle& style) { floor_ = style; }

void RenderModule::endOfFrame(Engine&) { backend_->present(); }

}  // namespace platform
