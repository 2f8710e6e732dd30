/*
 * Works out the size and screen placement of widgets from their anchors, pivots and Transforms.
 * resolveSpace() climbs to the root canvas, or to the topmost object, and childSpace() then adds
 * one level at a time on the way down. Corners, hit tests and the position setters start from the
 * matrix and rectangle this gives. No result is stored, so each query walks the parents again and
 * sees the current values. A small sorted table also holds the elements drawn for a widget.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiModule.h"

namespace platform {
namespace {

const RectTransform* rectOf(const Transform& t) { return t.gameObject().getComponent<RectTransform>(); }

// The enabled root canvas on this very object, if any.
const Canvas* rootCanvasOn(const Transform& t) {
  const Canvas* c = t.gameObject().getComponent<Canvas>();
  // A disabled or nested canvas gives null, so it is laid out like an ordinary object.
  return c && c->enabled() && c->isRootCanvas() ? c : nullptr;
}

RectF canvasRect(const Canvas& c) {
  const Vector2 s = c.size();
  // The origin is the centre: a 1280×720 canvas starts at (-640, -360).
  return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}

// Rectangle of any object in its local units, relative to its pivot.
RectF localRectOf(const Transform& t) {
  if (const Canvas* c = rootCanvasOn(t)) return canvasRect(*c);
  const RectTransform* rt = rectOf(t);
  const Transform* parent = t.parent();
  // An object without a RectTransform takes over its parent's rectangle, and at the top level it
  // has an empty one.
  if (!rt) return parent ? localRectOf(*parent) : RectF{};
  Vector2 size = rt->sizeDelta;
  // With equal anchors sizeDelta is the whole size and the parent is not needed. With anchors 0 to
  // 1 in a parent 400 wide, a sizeDelta of -20 gives 380.
  if (parent && (rt->anchorMin.x != rt->anchorMax.x || rt->anchorMin.y != rt->anchorMax.y)) {
    const RectF p = localRectOf(*parent);
    size.x += p.w * (rt->anchorMax.x - rt->anchorMin.x);
    size.y += p.h * (rt->anchorMax.y - rt->anchorMin.y);
  }
  return {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
}

float screenHeightFor(const Transform& t) {
  if (auto* ui = t.gameObject().engine().findModule<UiModule>()) return ui->screenSize().y;
  return 720.0f;
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const noexcept {
  const Vector3 p = transform().localPosition();
  return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vector2 p) noexcept {
  const Vector3 old = transform().localPosition();
  // Keeps z, which anchoring does not use.
  transform().setLocalPosition({p.x, p.y, old.z});
}

void RectTransform::stretchToParent() noexcept {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  sizeDelta = {0.0f, 0.0f};
  // Zero offset fits whatever the pivot is, because the reference point is the pivot's own place
  // in the anchor rectangle.
  setAnchoredPosition({0.0f, 0.0f});
}

RectF RectTransform::rect() const { return localRectOf(transform()); }

// Reverses the sum in localRectOf(): 380 wanted in a parent 400 wide with anchors 0 to 1 stores
// -20. The size holds for the parent's present size, and with stretched anchors it follows later
// changes.
void RectTransform::setSize(Vector2 size) {
  Vector2 anchorSize{};
  if (const Transform* parent = transform().parent()) {
    const RectF p = localRectOf(*parent);
    anchorSize = {p.w * (anchorMax.x - anchorMin.x), p.h * (anchorMax.y - anchorMin.y)};
  }
  sizeDelta = size - anchorSize;
}

void RectTransform::childSpace(const Transform& child, const RectTransform* childRect, const Affine2& parentToScreen,
                               const RectF& parentRect, Affine2& toScreen, RectF& rect) {
  Vector2 reference{};
  if (childRect) {
    const Vector2 aMin = childRect->anchorMin, aMax = childRect->anchorMax, pv = childRect->pivot;
    const Vector2 size{parentRect.w * (aMax.x - aMin.x) + childRect->sizeDelta.x,
                       parentRect.h * (aMax.y - aMin.y) + childRect->sizeDelta.y};
    // For a parent with x = -200 and w = 400, anchors 0.25 to 0.75 and pivot 0 give -100, while
    // pivot 0.5 gives 0.
    reference = {parentRect.x + parentRect.w * (aMin.x + (aMax.x - aMin.x) * pv.x),
                 parentRect.y + parentRect.h * (aMin.y + (aMax.y - aMin.y) * pv.y)};
    rect = {-pv.x * size.x, -pv.y * size.y, size.x, size.y};
  } else {
    rect = parentRect;
  }
  const Vector3 lp = child.localPosition();
  const Vector3 ls = child.localScale();
  // The rightmost matrix acts first: the child's own scale, rotation and offset, then the shift to
  // its anchor point, then the parent's map. setScreenPosition() relies on the child's part being
  // last in this product.
  toScreen = parentToScreen * Affine2::translation(reference.x, reference.y) *
             Affine2::trs({lp.x, lp.y}, child.localRotation(), {ls.x, ls.y});
}

void RectTransform::resolveSpace(const Transform& t, Affine2& toScreen, RectF& rect) {
  if (const Canvas* c = rootCanvasOn(t)) {
    // The canvas supplies the whole map, so its own Transform and any parents above it are left
    // out.
    toScreen = c->rootToScreen();
    rect = canvasRect(*c);
    return;
  }
  if (const Transform* parent = t.parent()) {
    Affine2 pm;
    RectF pr;
    // The parent comes first because the child's anchors and size are fractions of its rectangle.
    resolveSpace(*parent, pm, pr);
    childSpace(t, rectOf(t), pm, pr, toScreen, rect);
    return;
  }
  // A top-level object that is no canvas: its Transform places it in canvas world space.
  const Vector3 p = t.position();
  const Vector3 s = t.lossyScale();
  // The left matrix turns y up into y down: at a height of 720, y = 100 becomes 620.
  toScreen = Affine2{1, 0, 0, -1, 0, screenHeightFor(t)} * Affine2::trs({p.x, p.y}, t.rotation(), {s.x, s.y});
  rect = localRectOf(t);
}

Affine2 RectTransform::localToScreen() const {
  Affine2 m;
  RectF r;
  resolveSpace(transform(), m, r);
  return m;
}

std::array<Vector2, 4> RectTransform::screenCorners() const {
  Affine2 m;
  RectF r;
  resolveSpace(transform(), m, r);
  return {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.h}), m.apply({r.x + r.w, r.y + r.h}), m.apply({r.x + r.w, r.y})};
}

std::array<Vector2, 4> RectTransform::worldCorners() const {
  std::array<Vector2, 4> c = screenCorners();
  const float h = screenHeightFor(transform());
  // Screen y runs down and canvas world y runs up, so the same subtraction converts either way.
  for (Vector2& p : c) p.y = h - p.y;
  return c;
}

RectF RectTransform::screenRect() const {
  Affine2 m;
  RectF r;
  resolveSpace(transform(), m, r);
  return mappedBounds(m, r);
}

bool RectTransform::containsScreenPoint(Vector2 screen) const {
  Affine2 m, inv;
  RectF r;
  resolveSpace(transform(), m, r);
  // A widget scaled to zero has no inverse and is never hit.
  if (!m.inverse(inv)) return false;
  // Testing in local units keeps the hit exact for rotated widgets, where screenRect() would be
  // too large. The edges count as inside.
  const Vector2 p = inv.apply(screen);
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h;
}

bool RectTransform::screenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& out) {
  Affine2 m, inv;
  RectF r;
  resolveSpace(rect.transform(), m, r);
  if (!m.inverse(inv)) return false;
  out = inv.apply(screenPoint);
  return true;
}

Vector3 RectTransform::worldPosition() const {
  // Local (0, 0) is the pivot, since rectangles are stored relative to it.
  const Vector2 s = localToScreen().apply({0.0f, 0.0f});
  return {s.x, screenHeightFor(transform()) - s.y, transform().position().z};
}

void RectTransform::setWorldPosition(Vector3 world) {
  // The z of `world` is not used; the widget keeps its local z.
  setScreenPosition({world.x, screenHeightFor(transform()) - world.y});
}

void RectTransform::setScreenPosition(Vector2 screen) {
  // The local position enters the map as a plain translation in the parent's (anchored) space.
  Affine2 m;
  RectF r;
  resolveSpace(transform(), m, r);
  const Vector3 lp = transform().localPosition();
  const Vector3 ls = transform().localScale();
  const Affine2 own = Affine2::trs({lp.x, lp.y}, transform().localRotation(), {ls.x, ls.y});
  Affine2 ownInv, base, baseInv;
  // A zero scale on the widget itself leaves the position as it was, and the check below does the
  // same for a zero scale further up.
  if (!own.inverse(ownInv)) return;
  // m is base * own, so multiplying by the inverse of own leaves base. If base maps (x, y) to (640
  // + x, 360 - y), the screen point (700, 300) gives the local position (60, 60).
  base = m * ownInv;  // parent space with the anchor offset
  if (!base.inverse(baseInv)) return;
  const Vector2 p = baseInv.apply(screen);
  transform().setLocalPosition({p.x, p.y, lp.z});
}

// Unlike rootCanvasOn(), this also returns a root canvas that is disabled.
Canvas* RectTransform::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().getComponent<Canvas>())
      if (c->isRootCanvas()) return c;
  return nullptr;
}

// Adding an element twice changes nothing, even with another order.
void RectTransform::addElement(CanvasElement& e, std::uint64_t order) {
  for (int i = 0; i < elementCount_; ++i)
    if (elements_[static_cast<std::size_t>(i)].element == &e) return;
  if (elementCount_ >= kMaxElements) {
    logError("ui: more than %d drawn elements on '%s'; extra ones are not drawn", kMaxElements,
             gameObject().name().c_str());
    return;
  }
  int at = elementCount_;
  // Larger orders move up one slot: adding 3 to 1 and 5 shifts the 5 and puts 3 between them.
  // Equal orders stay in the order they were added.
  while (at > 0 && elements_[static_cast<std::size_t>(at - 1)].order > order) {
    elements_[static_cast<std::size_t>(at)] = elements_[static_cast<std::size_t>(at - 1)];
    --at;
  }
  elements_[static_cast<std::size_t>(at)] = {&e, order};
  ++elementCount_;
}

void RectTransform::removeElement(const CanvasElement& e) noexcept {
  for (int i = 0; i < elementCount_; ++i) {
    if (elements_[static_cast<std::size_t>(i)].element != &e) continue;
    for (int j = i + 1; j < elementCount_; ++j)
      elements_[static_cast<std::size_t>(j - 1)] = elements_[static_cast<std::size_t>(j)];
    --elementCount_;
    // Empties the slot left over by the shift, so that no pointer to an element stays behind past
    // the count.
    elements_[static_cast<std::size_t>(elementCount_)] = {};
    return;
  }
}

RectTransform& ensureRectTransform(GameObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) return *rt;
  return object.addComponent<RectTransform>();
}

}  // namespace platform
