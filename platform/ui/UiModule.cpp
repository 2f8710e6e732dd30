/*
 * Keeps the canvases in drawing order and walks their object trees to draw them, to report what is
 * drawn and to find the object under a point. The walks derive child spaces, masks and raised
 * objects the same way, so a change to one belongs in the others too, or hits stop matching the
 * picture. A press goes through raycast, handlerFor and deliver, and its target then keeps that
 * pointer's drags and release. Back presses go to the focused field, else to the newest capture,
 * else to onBack_.
 */
#include "platform/ui/UiModule.h"

#include <SDL2/SDL_scancode.h>

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasElement.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/WidgetCache.h"

namespace platform {
namespace {

RectF intersect(const RectF& a, const RectF& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool inside(const RectF& r, Vector2 p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h; }

bool hasPointerHook(GameObject& o) {
  for (const auto& c : o.components())
    if ((c->hooks() & kHookPointer) && c->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

UiModule::UiModule(Engine& engine) : engine_(engine), render_(engine.module<RenderModule>()) {
  // The render module exists before this one, so it is also torn down first: the destructor
  // must not reach back into it.
  render_.addOverlay(this, kOverlayOrder);
  canvases_.reserve(16);
  // The capacity reserved here is also the limit that setAside checks, so these lists never grow
  // during a walk.
  raisedDraw_.reserve(kMaxRaised);
  raisedHit_.reserve(kMaxRaised);
  safeAreas_.reserve(64);
  vertices_.reserve(4096);
  indices_.reserve(8192);
}

UiModule::~UiModule() = default;

Vector2 UiModule::screenSize() const {
  return {static_cast<float>(render_.outputWidth()), static_cast<float>(render_.outputHeight())};
}

void UiModule::refreshCanvases() {
  const Vector2 screen = screenSize();
  bool changed = false;
  // refresh stands on the left of || so that it runs for each canvas; the other way round, the
  // first change would skip the rest.
  for (const CanvasEntry& e : canvases_) changed = e.canvas->refresh(screen, insets_) || changed;
  if (changed) ++layoutSerial_;
  // By index: a fit never adds or removes areas, but stays safe if one did.
  for (std::size_t i = 0; i < safeAreas_.size(); ++i) safeAreas_[i]->fitIfStale();
}

void UiModule::pollEvents(Engine&) { refreshCanvases(); }

void UiModule::addCanvas(Canvas& canvas) {
  for (const CanvasEntry& e : canvases_)
    if (e.canvas == &canvas) return;
  // The serial records the order of registration, which sortCanvases uses to settle equal sorting
  // orders.
  canvases_.push_back({&canvas, canvasSerial_++});
  ++layoutSerial_;  // fitted objects below it measure it afresh
}

void UiModule::removeCanvas(Canvas& canvas) {
  std::erase_if(canvases_, [&canvas](const CanvasEntry& e) { return e.canvas == &canvas; });
}

void UiModule::addSafeArea(SafeArea& area) {
  // Adding an area twice has no effect, so it is fitted from one entry only.
  if (std::find(safeAreas_.begin(), safeAreas_.end(), &area) == safeAreas_.end()) safeAreas_.push_back(&area);
}

void UiModule::removeSafeArea(const SafeArea& area) noexcept { std::erase(safeAreas_, &area); }

void UiModule::sortCanvases() {
  // Insertion sort: a handful of canvases, already in order almost always, and no allocation.
  for (std::size_t i = 1; i < canvases_.size(); ++i) {
    const CanvasEntry e = canvases_[i];
    std::size_t j = i;
    // Lower sorting orders come first and are drawn underneath. Equal ones keep their order of
    // registration: entries (5, #0), (0, #1), (5, #2) sort to #1, #0, #2.
    auto before = [](const CanvasEntry& a, const CanvasEntry& b) {
      return a.canvas->sortingOrder != b.canvas->sortingOrder ? a.canvas->sortingOrder < b.canvas->sortingOrder
                                                              : a.order < b.order;
    };
    while (j > 0 && before(e, canvases_[j - 1])) {
      canvases_[j] = canvases_[j - 1];
      --j;
    }
    canvases_[j] = e;
  }
}

// Copying the parent first hands its alpha and clip down; only the transform and the rectangle are
// replaced for the child.
UiModule::Space UiModule::childOf(const Space& parent, Transform& child, const RectTransform* rt) {
  Space s = parent;
  RectTransform::childSpace(child, rt, parent.toScreen, parent.rect, s.toScreen, s.rect);
  return s;
}

// Masks nest by intersection, so an inner mask can narrow the clip but never widen it. The clip is
// kept in screen pixels, which is why the rectangle is mapped first.
void UiModule::applyMask(Space& s, const RectTransform&) {
  const RectF box = mappedBounds(s.toScreen, s.rect);
  s.clip = s.clipped ? intersect(s.clip, box) : box;
  s.clipped = true;
}

// ---- drawing ----------------------------------------------------------------------------

void UiModule::drawOverlay(RenderBackend& backend) {
  refreshCanvases();
  // Has to come before the walk: the canvases are painted in list order, the last on top.
  sortCanvases();
  WidgetCache* pictures = nullptr;
  // Only a renderer without acceleration gets the picture cache, made on the first frame that
  // needs it and kept for later ones.
  if (!backend.accelerated()) {
    if (!pictures_) pictures_ = std::make_unique<WidgetCache>();
    pictures_->beginFrame();
    pictures = pictures_.get();
  }
  for (const CanvasEntry& e : canvases_) {
    Canvas& c = *e.canvas;
    if (!c.isActiveAndEnabled() || !c.isRootCanvas()) continue;
    const Vector2 size = c.size();
    // The root's local origin is the middle of the canvas: a size of 800 x 600 gives the rectangle
    // {-400, -300, 800, 600}. It starts at full alpha with no clip.
    const Space root{c.rootToScreen(), {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, 1.0f, {}, false};
    walkCanvas(c.transform(), root, raisedDraw_, [&](Transform& t, const Space& s, bool raised) {
      // A raised object is drawn after the main walk has left its parents and undone their masks,
      // so the clip saved with its space is set again here and removed afterwards.
      if (raised) backend.setClip(s.clipped ? &s.clip : nullptr);
      drawTree(t, s, backend, c.scaleFactor(), pictures);
      if (raised) backend.setClip(nullptr);
    });
  }
}

// The counter only goes up, so the object raised last sorts last and lands on top of its canvas.
// An order of 0 means not raised.
void UiModule::raise(RectTransform& rt) noexcept { rt.raisedOrder = ++raiseSerial_; }

// Walks the tree once, during which setAside collects raised objects instead of descending into
// them, then walks those in the order they were raised. inRaised_ stops collection in the second
// pass, so `raised` does not change while it is iterated, and a raised object inside another is
// visited in its normal place there.
template <class Walk>
void UiModule::walkCanvas(Transform& root, const Space& space, std::vector<Raised>& raised, const Walk& walk) {
  raised.clear();
  walk(root, space, false);
  sortRaised(raised);
  inRaised_ = true;
  for (const Raised& r : raised) walk(*r.t, r.space, true);
  inRaised_ = false;
  raised.clear();
}

// Stores the space already worked out for the child, since its parents are not visited again. When
// it returns false the caller walks the child in place; that includes a full list, where a raised
// object loses its priority but is still drawn.
bool UiModule::setAside(Transform& child, const Space& space, std::vector<Raised>& raised) {
  const RectTransform* rt = child.gameObject().getComponent<RectTransform>();
  if (!rt || rt->raisedOrder == 0 || raised.size() == raised.capacity()) return false;
  raised.push_back({&child, space, rt->raisedOrder});
  return true;
}

void UiModule::sortRaised(std::vector<Raised>& raised) {
  // Insertion sort: a page or two, no allocation.
  for (std::size_t i = 1; i < raised.size(); ++i)
    for (std::size_t j = i; j > 0 && raised[j].order < raised[j - 1].order; --j) std::swap(raised[j], raised[j - 1]);
}

// Draws an object's own elements and then its children in order, so children cover their parent
// and later siblings cover earlier ones.
void UiModule::drawTree(Transform& t, const Space& space, RenderBackend& backend, float canvasScale,
                        WidgetCache* pictures) {
  GameObject& o = t.gameObject();
  RectTransform* rt = o.getComponent<RectTransform>();
  Space s = space;
  if (rt) {
    if (rt->group && rt->group->isActiveAndEnabled()) s.alpha *= rt->group->alpha;
    // Drops the whole subtree, as alpha is multiplied on the way down and children cannot win it
    // back. This comes before the mask sets a clip, so there is none to restore.
    if (s.alpha <= 0.0f) return;
    if (rt->mask) {
      applyMask(s, *rt);
      backend.setClip(&s.clip);
    }
    if (rt->elementCount() > 0) {
      UiDrawContext ctx(backend, vertices_, indices_, pictures);
      ctx.toScreen = s.toScreen;
      ctx.rect = s.rect;
      ctx.alpha = s.alpha;
      ctx.canvasScale = canvasScale;
      for (int i = 0; i < rt->elementCount(); ++i) rt->element(i)->drawElement(ctx);
    }
  }
  const auto& children = t.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform& child = *children[i];
    // activeSelf is enough here, because the walk gets to a child only through parents that passed
    // the same test.
    if (!child.gameObject().activeSelf()) continue;
    const Space cs = childOf(s, child, child.gameObject().getComponent<RectTransform>());
    if (!inRaised_ && setAside(child, cs, raisedDraw_)) continue;
    drawTree(child, cs, backend, canvasScale, pictures);
  }
  // `space` is still the caller's, untouched by this object's mask, so later siblings get back the
  // clip they had before.
  if (rt && rt->mask) backend.setClip(space.clipped ? &space.clip : nullptr);
}

// `fn` must not start another walk from inside the callback: the walks share inRaised_, and
// drawing uses the same raisedDraw_ list.
void UiModule::forEachDrawn(const std::function<void(const DrawnElement&)>& fn) {
  refreshCanvases();
  sortCanvases();
  for (const CanvasEntry& e : canvases_) {
    Canvas& c = *e.canvas;
    if (!c.isActiveAndEnabled() || !c.isRootCanvas()) continue;
    const Vector2 size = c.size();
    const Space root{c.rootToScreen(), {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, 1.0f, {}, false};
    walkCanvas(c.transform(), root, raisedDraw_, [&](Transform& t, const Space& s, bool) { visitTree(t, s, c, fn); });
  }
}

// The drawing walk without the drawing: the same spaces, alphas and masks.
void UiModule::visitTree(Transform& t, const Space& space, const Canvas& canvas,
                         const std::function<void(const DrawnElement&)>& fn) {
  GameObject& o = t.gameObject();
  RectTransform* rt = o.getComponent<RectTransform>();
  Space s = space;
  if (rt) {
    if (rt->group && rt->group->isActiveAndEnabled()) s.alpha *= rt->group->alpha;
    if (s.alpha <= 0.0f) return;
    if (rt->mask) applyMask(s, *rt);
    // The clip pointer refers to the local `s`, so it is good only during the call; a callback
    // that wants to keep the clip must copy the rectangle.
    for (int i = 0; i < rt->elementCount(); ++i)
      fn({rt->element(i), &o, &canvas, s.toScreen, s.rect, s.alpha, s.clipped ? &s.clip : nullptr});
  }
  const auto& children = t.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform& child = *children[i];
    if (!child.gameObject().activeSelf()) continue;
    const Space cs = childOf(s, child, child.gameObject().getComponent<RectTransform>());
    if (!inRaised_ && setAside(child, cs, raisedDraw_)) continue;
    visitTree(child, cs, canvas, fn);
  }
}

// ---- hit testing ------------------------------------------------------------------------

void UiModule::raycastTree(Transform& t, const Space& space, Vector2 screen, GameObject*& hit) {
  GameObject& o = t.gameObject();
  RectTransform* rt = o.getComponent<RectTransform>();
  Space s = space;
  if (rt) {
    // A group that lets pointers through takes its whole subtree out of the test. Alpha is not
    // looked at, so a group faded to 0 takes hits as long as blocksRaycasts is on.
    if (rt->group && rt->group->isActiveAndEnabled() && !rt->group->blocksRaycasts) return;
    if (rt->mask) {
      applyMask(s, *rt);
      // Children inherit this clip, so a point outside it cannot hit anything further down either.
      if (!inside(s.clip, screen)) return;
    }
    if (rt->elementCount() > 0) {
      bool target = false;
      for (int i = 0; i < rt->elementCount(); ++i) target = target || rt->element(i)->isRaycastTarget();
      Affine2 inv;
      // Overwrites any earlier hit: the walk follows the drawing order, so the last match is the
      // topmost one. A transform with no inverse, such as a scale of 0, cannot be hit.
      if (target && s.toScreen.inverse(inv) && inside(s.rect, inv.apply(screen))) hit = &o;
    }
  }
  const auto& children = t.children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    Transform& child = *children[i];
    if (!child.gameObject().activeSelf()) continue;
    const Space cs = childOf(s, child, child.gameObject().getComponent<RectTransform>());
    if (!inRaised_ && setAside(child, cs, raisedHit_)) continue;
    raycastTree(child, cs, screen, hit);
  }
}

GameObject* UiModule::raycast(Vector2 screen) {
  refreshCanvases();
  sortCanvases();
  GameObject* hit = nullptr;
  // Runs through all the canvases without stopping at a hit, since a later canvas lies above and
  // may replace it.
  for (const CanvasEntry& e : canvases_) {
    Canvas& c = *e.canvas;
    if (!c.isActiveAndEnabled() || !c.isRootCanvas()) continue;
    const Vector2 size = c.size();
    const Space root{c.rootToScreen(), {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, 1.0f, {}, false};
    walkCanvas(c.transform(), root, raisedHit_, [&](Transform& t, const Space& s, bool raised) {
      if (!raised || !s.clipped || inside(s.clip, screen)) raycastTree(t, s, screen, hit);
    });
  }
  return hit;
}

// Climbs from the hit object to the nearest one with an active pointer component, so a press on a
// button's label reaches the button. The root canvas itself may still handle it; null means nobody
// does.
GameObject* UiModule::handlerFor(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
    GameObject& o = t->gameObject();
    if (hasPointerHook(o)) return &o;
    if (const Canvas* c = o.getComponent<Canvas>(); c && c->isRootCanvas()) break;  // no bubbling out of the UI
  }
  return nullptr;
}

// ---- pointers ---------------------------------------------------------------------------

PointerEvent UiModule::makeEvent(int id, const PointerState& p, Vector2 position, Vector2 delta) const {
  PointerEvent e;
  e.pointerId = id;
  e.position = position;
  e.delta = delta;
  e.pressPosition = p.pressPosition;
  e.pressTime = p.pressTime;
  e.target = p.target.get();
  return e;
}

void UiModule::deliver(GameObject& target, Hook hook, const PointerEvent& e) {
  // A hook may destroy the target, and `comps` with it, so the handle is resolved after each call
  // before the list is touched again. The index loop reads the size afresh in case a hook adds
  // components.
  const ObjectHandle self = target.handle();
  const auto& comps = target.components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component& c = *comps[i];
    if (!(c.hooks() & kHookPointer) || !c.isActiveAndEnabled()) continue;
    switch (hook) {
      case Hook::Down: c.onPointerDown(e); break;
      case Hook::Drag: c.onPointerDrag(e); break;
      case Hook::Up: c.onPointerUp(e); break;
    }
    if (!ObjectRegistry::resolve(self)) return;
  }
}

void UiModule::updateHover(GameObject* handler) {
  GameObject* old = hovered_.get();
  if (old == handler) return;
  if (old)
    if (auto* s = old->getComponent<Selectable>()) s->setHovered(false);
  // Stored before the new widget is told, so a nested call with the same handler returns at once.
  hovered_ = handler;
  if (handler)
    if (auto* s = handler->getComponent<Selectable>()) s->setHovered(true);
}

void UiModule::pointerDown(int id, Vector2 position) {
  if (id < 0 || id >= kMaxPointers) return;
  if (pointers_[static_cast<std::size_t>(id)].down) pointerUp(id, position);  // its release was lost
  GameObject* handler = handlerFor(raycast(position));
  // A press anywhere but on the focused field ends its editing, before the pressed widget hears of
  // the press.
  if (InputField* f = focused_.get(); f && handler != &f->gameObject()) f->deactivate();

  PointerState& p = pointers_[static_cast<std::size_t>(id)];
  // The state is filled in before delivery, so isPointerDown and pressTarget already answer for
  // this press inside onPointerDown.
  p.down = true;
  p.target = handler;
  p.position = position;
  p.pressPosition = position;
  p.pressTime = Time::unscaledTime();
  if (id == 0) updateHover(handler);
  if (handler) deliver(*handler, Hook::Down, makeEvent(id, p, position, {}));
}

void UiModule::pointerMove(int id, Vector2 position) {
  if (id < 0 || id >= kMaxPointers) return;
  PointerState& p = pointers_[static_cast<std::size_t>(id)];
  if (!p.down) {
    p.position = position;
    // Hover follows pointer 0 only while it is up; during a press it stays put until the release.
    if (id == 0) updateHover(handlerFor(raycast(position)));
    return;
  }
  const Vector2 delta = position - p.position;
  if (delta.x == 0.0f && delta.y == 0.0f) return;
  // Kept current even when the target is gone, so the next delta covers just the latest step.
  p.position = position;
  // Drags go to the object that took the press, wherever the pointer is now.
  GameObject* t = p.target.get();
  if (!t || !t->activeInHierarchy()) return;
  deliver(*t, Hook::Drag, makeEvent(id, p, position, delta));
}

void UiModule::pointerUp(int id, Vector2 position) {
  if (id < 0 || id >= kMaxPointers) return;
  PointerState& p = pointers_[static_cast<std::size_t>(id)];
  if (!p.down) return;
  // Built before the state is cleared, as it needs the press data and the last position: a last
  // move to x = 100 and a release at x = 104 give a delta of 4.
  PointerEvent e = makeEvent(id, p, position, position - p.position);
  GameObject* t = p.target.get();
  // Cleared before delivery, so a cancelPointers call made from the Up hook finds this pointer up
  // and does not send a second release.
  p = {};
  p.position = position;
  GameObject* over = handlerFor(raycast(position));
  if (id == 0) updateHover(over);
  if (!t || !t->activeInHierarchy()) return;
  // Compares handlers, not raw hits: pressing a button's label and releasing on its background
  // still counts as over the target.
  e.releasedOverTarget = over == t;
  deliver(*t, Hook::Up, e);
}

// Ends each press with an Up event marked cancelled, at the last known position and with no
// raycast, so widgets can drop their pressed state without taking it for a click.
void UiModule::cancelPointers() {
  for (int id = 0; id < kMaxPointers; ++id) {
    PointerState& p = pointers_[static_cast<std::size_t>(id)];
    if (!p.down) continue;
    PointerEvent e = makeEvent(id, p, p.position, {});
    e.cancelled = true;
    GameObject* t = p.target.get();
    const Vector2 last = p.position;
    p = {};
    p.position = last;
    if (t && t->activeInHierarchy()) deliver(*t, Hook::Up, e);
  }
  updateHover(nullptr);
}

bool UiModule::isPointerDown(int id) const noexcept {
  return id >= 0 && id < kMaxPointers && pointers_[static_cast<std::size_t>(id)].down;
}

GameObject* UiModule::pressTarget(int id) const noexcept {
  if (!isPointerDown(id)) return nullptr;
  return pointers_[static_cast<std::size_t>(id)].target.get();
}

// ---- back key and text ------------------------------------------------------------------

void UiModule::back() {
  // Closing the field uses up the press: backFrame_ is not set, so backPressed does not report it.
  if (InputField* f = focused_.get(); f && f->isFocused()) {
    f->deactivate();
    return;
  }
  // Set before the handlers run, so backPressed is already true inside them and stays so for the
  // rest of the frame.
  backFrame_ = Time::frameCount();
  if (!backCaptures_.empty()) {
    const std::function<void()> capture = backCaptures_.back().fn;  // it may release itself
    if (capture) capture();
    return;
  }
  onBack_.invoke();
}

// Captures stack up and only the newest is called; releasing by id lets them go in any order.
ListenerId UiModule::captureBack(std::function<void()> fn) {
  const auto id = static_cast<ListenerId>(nextCapture_++);
  backCaptures_.push_back({id, std::move(fn)});
  return id;
}

void UiModule::releaseBack(ListenerId id) {
  std::erase_if(backCaptures_, [id](const BackCapture& c) { return c.id == id; });
}

bool UiModule::backPressed() const noexcept { return backFrame_ == Time::frameCount(); }

// While a field has focus each key counts as consumed, even one it ignores. Held backspace
// repeats, but repeats of enter and back are dropped. Without focus the result is false, even when
// back() has run.
bool UiModule::keyDown(int scancode, bool repeat) {
  const bool isBack = scancode == SDL_SCANCODE_AC_BACK || scancode == SDL_SCANCODE_ESCAPE;
  if (InputField* f = focused_.get(); f && f->isFocused()) {
    if (scancode == SDL_SCANCODE_BACKSPACE) {
      f->backspace();
    } else if (!repeat && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER || isBack)) {
      f->deactivate();
    }
    return true;
  }
  if (isBack && !repeat) back();
  return false;
}

void UiModule::textInput(std::string_view utf8) {
  if (InputField* f = focused_.get(); f && f->isFocused()) f->appendText(utf8);
}

InputField* UiModule::focusedField() const noexcept {
  InputField* f = focused_.get();
  return f && f->isFocused() ? f : nullptr;
}

void UiModule::setFocus(InputField* field) {
  InputField* old = focused_.get();
  if (old == field) return;
  // Runs while focused_ still holds the old field, so a clearFocus for it made during this call
  // still matches and ends its text input before the new one starts.
  if (old) old->deactivate();
  focused_ = field;
  if (field && textInputHook_) {
    const auto* rt = field->gameObject().getComponent<RectTransform>();
    textInputHook_(true, rt ? rt->screenRect() : RectF{});
  }
}

void UiModule::clearFocus(InputField* field) {
  // A field that no longer has the focus cannot end the text input of the one that has it now.
  if (focused_.get() != field) return;
  focused_.reset();
  if (textInputHook_) textInputHook_(false, {});
}

}  // namespace platform
