/*
 * Turns lists of PageTween data into running tweens and takes a page through opening, closing and
 * hidden. play() stops the old tweens of its targets, then run() works out the end value of an
 * entry and starts one tween for the whole vector or one per axis. open(), close() and hide()
 * share closing_ and closeSerial_: a raised serial makes the timer of an earlier exit stale. When
 * the root goes inactive, onDisable() cancels the subtree's tweens and tells listeners, provided
 * the page had been opened.
 */
#include "platform/ui/Page.h"

#include <algorithm>
#include <array>

#include "platform/core/Colorable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/time/Tween.h"
#include "platform/ui/PageEvents.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace platform {
namespace {

float axis(Vector3 v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void setAxis(Vector3& v, int i, float value) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = value; }

Vector3 read(GameObject& o, PageProperty p) {
  Transform& t = o.transform();
  switch (p) {
    case PageProperty::LocalPosition: return t.localPosition();
    case PageProperty::Position: return t.position();
    case PageProperty::Scale: return t.localScale();
    // Alpha fills all three components so that it passes through the same vector code as the other
    // properties. An object without a Colorable reads as opaque, 1.
    case PageProperty::Alpha: {
      float a = 1.0f;
      if (auto* c = o.getComponent<Colorable>()) a = c->color().a;
      return {a, a, a};
    }
  }
  return {};
}

void write(GameObject& o, PageProperty p, Vector3 v) {
  Transform& t = o.transform();
  switch (p) {
    case PageProperty::LocalPosition: t.setLocalPosition(v); break;
    case PageProperty::Position: t.setPosition(v); break;
    case PageProperty::Scale: t.setLocalScale(v); break;
    case PageProperty::Alpha: {
      static std::vector<Colorable*> own;  // main thread only; reused so opening allocates nothing
      own.clear();
      o.getComponents(own);
      for (Colorable* c : own) {
        // The colour is read back first so that red, green and blue survive and alpha alone
        // changes.
        Color col = c->color();
        col.a = v.x;
        c->setColor(col);
      }
      break;
    }
  }
}

// The values on the animated axes from `v`, the others from `base`.
Vector3 masked(Vector3 v, Vector3 base, std::uint8_t axes) {
  // With axes = kAxisY (2), bits 1 and 4 are clear, so x and z come from `base` and y stays as in
  // `v`.
  for (int i = 0; i < 3; ++i)
    if ((axes & (1u << i)) == 0) setAxis(v, i, axis(base, i));
  return v;
}

// run() sends Position and Alpha to vectorTween(), so whatever is not Scale here is a local
// position.
TweenHandle axisTween(GameObject& o, PageProperty p, int i, float to, float time) {
  if (p == PageProperty::Scale) {
    if (i == 0) return Tween::scaleX(o, to, time);
    if (i == 1) return Tween::scaleY(o, to, time);
    return Tween::scaleZ(o, to, time);
  }
  if (i == 0) return Tween::moveLocalX(o, to, time);
  if (i == 1) return Tween::moveLocalY(o, to, time);
  return Tween::moveLocalZ(o, to, time);
}

TweenHandle vectorTween(GameObject& o, PageProperty p, Vector3 to, float time) {
  switch (p) {
    case PageProperty::LocalPosition: return Tween::moveLocal(o, to, time);
    case PageProperty::Position: return Tween::move(o, to, time);
    case PageProperty::Scale: return Tween::scale(o, to, time);
    case PageProperty::Alpha: return Tween::alpha(o, to.x, time);
  }
  return {};
}

TweenHandle configure(TweenHandle h, const PageTween& t) {
  h.setDelay(t.delay).setEase(t.ease).setIgnoreTimeScale(t.ignoreTimeScale);
  // 0 leaves a single run, and every negative count becomes -1, the endless loop.
  if (t.pingPong != 0) h.setLoopPingPong(t.pingPong < 0 ? -1 : t.pingPong);
  return h;
}

void run(const PageTween& t, GameObject& o) {
  const std::uint8_t axes = t.axes & kAxisXYZ;
  // Leaves before anything is written: without an axis or an end value there is no tween, and
  // onComplete is not called.
  if (axes == 0 || (!t.from && !t.to)) return;
  // Read before the rest value is written, because a tween with `to` takes its unanimated axes
  // from here.
  const Vector3 now = read(o, t.property);
  // Rest first: axes that are not animated sit where the page keeps them.
  if (t.from && !t.to && t.rest) write(o, t.property, *t.rest);
  const Vector3 base = t.from && !t.to && t.rest ? *t.rest : now;
  // A y slide from -1000 with rest (0, 50, 0) gets `to` = (0, 50, 0): the object is put at rest,
  // then its y runs from -1000 to 50.
  const Vector3 to = t.to ? masked(*t.to, base, axes) : base;

  // Alpha and world positions animate the whole vector; the other axes stay where they are.
  const bool whole = axes == kAxisXYZ || t.property == PageProperty::Alpha || t.property == PageProperty::Position;
  TweenHandle last;
  if (whole) {
    last = configure(vectorTween(o, t.property, to, t.time), t);
    if (t.from) {
      if (t.property == PageProperty::Alpha) {
        last.setFrom(t.from->x);
      } else {
        // Axes left out take the same base value at both ends, so the whole-vector tween does not
        // move them.
        last.setFrom(masked(*t.from, base, axes));
      }
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      if ((axes & (1u << i)) == 0) continue;
      last = configure(axisTween(o, t.property, i, axis(to, i), t.time), t);
      if (t.from) last.setFrom(axis(*t.from, i));
    }
  }
  // Set on the last tween alone, so that two or three axis tweens report once. They share delay
  // and time, so the last one stands for all of them.
  if (t.onComplete) last.setOnComplete(t.onComplete);
}

}  // namespace

// Leaves `rest` empty: addEntrance() fills it in, while a list given straight to play() slides
// back to the position the object has at that moment.
PageTween slideFrom(const Ref<GameObject>& target, std::uint8_t axes, Vector3 from, float time, float delay) {
  return {.target = target,
          .property = PageProperty::LocalPosition,
          .from = from,
          .axes = axes,
          .time = time,
          .delay = delay,
          .ease = Ease::Spring};
}

// `rest` is given, so addEntrance() does not read the current scale, and an object now scaled to
// zero still grows to full size. For rest (1, 1, 1) the start is (0, 0, 1), with z left alone.
PageTween growFromNothing(const Ref<GameObject>& target, float time, float delay, Vector3 rest) {
  return {.target = target,
          .property = PageProperty::Scale,
          .from = Vector3(0.0f, 0.0f, rest.z),
          .axes = kAxisX | kAxisY,
          .time = time,
          .delay = delay,
          .ease = Ease::Spring,
          .rest = rest};
}

// The backdrop needs its final alpha before this call, since addEntrance() captures it as the rest
// value: at 0.6 it fades from 0 to 0.6.
void Page::setBackdrop(GameObject& backdrop, float fade) {
  backdrop_ = &backdrop;
  backdropFade_ = fade;
  // First in the entrance, so the content's own tweens come after it.
  if (fade > 0.0f)
    addEntrance({.target = &backdrop,
                 .property = PageProperty::Alpha,
                 .from = Vector3(0, 0, 0),
                 .time = fade,
                 .ignoreTimeScale = true});
}

void Page::addEntrance(PageTween tween) {
  GameObject& o = tween.target ? *tween.target : gameObject();
  if (!tween.target) tween.target = &o;
  // Captured once, so a page reopened in mid-animation returns to its laid-out value and not to
  // where a stopped tween left it.
  if (tween.from && !tween.to && !tween.rest) tween.rest = read(o, tween.property);
  entrance_.push_back(std::move(tween));
}

// No rest value is captured: an exit with `from` alone ends at the value found when the exit
// starts.
void Page::addExit(PageTween tween) {
  if (!tween.target) tween.target = &gameObject();
  exit_.push_back(std::move(tween));
}

void Page::play(std::span<const PageTween> tweens, GameObject& owner) {
  // Every object's running tweens stop once, before any new one starts on it.
  for (std::size_t i = 0; i < tweens.size(); ++i) {
    GameObject* o = tweens[i].target ? tweens[i].target.get() : &owner;
    if (!o) continue;
    bool seen = false;
    // In a list of panel, button, panel the third entry matches the first, so the panel is
    // cancelled once. Cancelling in the starting loop below would instead kill the tween its first
    // entry had just started.
    for (std::size_t j = 0; j < i && !seen; ++j) seen = (tweens[j].target ? tweens[j].target.get() : &owner) == o;
    if (!seen) Tween::cancelAll(*o);
  }
  for (const PageTween& t : tweens)
    if (GameObject* o = t.target ? t.target.get() : &owner) run(t, *o);
}

void Page::openObject(GameObject* object) {
  if (!object) return;
  if (Page* page = object->getComponent<Page>()) {
    page->open();
  } else {
    object->setActive(true);
  }
}

// An object without a Page gives true even if it was inactive already, and so does a page hidden
// without animation.
bool Page::closeObject(GameObject* object, bool animated) {
  if (!object) return false;
  Page* page = object->getComponent<Page>();
  if (!page) {
    object->setActive(false);
  } else if (animated) {
    return page->close();
  } else {
    page->hide();
  }
  return true;
}

void Page::stopTweensBelow(GameObject& root) {
  Tween::cancelAll(root);
  for (Transform* c : root.transform().children()) stopTweensBelow(c->gameObject());
}

void Page::awake() {
  if (!startsShown) gameObject().engine().deactivateAfterBuild(gameObject());
}

void Page::open() {
  closing_ = false;
  // Makes a pending exit timer stale. That timer runs on the root, and play() below stops it only
  // if an entrance tween targets the root.
  ++closeSerial_;
  GameObject& root = gameObject();
  root.transform().setLocalPosition(Vector3::zero());
  root.engine().keepActiveAfterBuild(root);  // opened by a set-up step: it does not start hidden
  root.setActive(true);
  shown_ = true;
  // A modal page draws above every other widget of its canvas, whatever was built after it.
  if (backdrop_)
    if (RectTransform* rt = root.getComponent<RectTransform>())
      if (UiModule* ui = root.engine().findModule<UiModule>()) ui->raise(*rt);
  play(entrance_, root);
  onOpened.invoke();
  PageEvents::of(root.engine()).opened.invoke(*this);
}

bool Page::close() {
  GameObject& root = gameObject();
  if (!root.activeSelf() || closing_) return false;
  // An unset isCovered counts as not covered. It is tested first because calling an empty
  // std::function throws.
  if (const PageEvents& pages = PageEvents::of(root.engine()); pages.isCovered && pages.isCovered(*this)) return false;
  if (exit_.empty()) {
    hide();
    return true;
  }
  closing_ = true;
  play(exit_, root);
  float longest = 0.0f;
  // Delays count too: exits of 0 + 0.3 and 0.2 + 0.4 seconds give 0.6, not 0.4.
  for (const PageTween& t : exit_) longest = std::max(longest, t.delay + t.time);
  if (GameObject* dim = backdrop_.get(); dim && backdropFade_ > 0.0f) {
    const PageTween fadeOut{.target = dim,
                            .property = PageProperty::Alpha,
                            .to = Vector3(0, 0, 0),
                            .time = longest,
                            .ignoreTimeScale = true};
    // Going through play() stops a fade-in still under way, and without `from` the fade-out starts
    // at the alpha reached so far.
    play({&fadeOut, 1}, root);
  }
  // The root's own timer ends the exit; a later open() makes it stale.
  const std::uint64_t serial = ++closeSerial_;
  // Started after both play() calls, because an exit tween on the root makes play() cancel
  // everything on the root, this timer included, and the page would then stay closing. The first
  // exit tween decides whether the timer follows the time scale. If close() sets the serial to 5
  // and open() then makes it 6, the callback sees 5 and does nothing.
  Tween::value(root, 0.0f, 1.0f, longest)
      .setIgnoreTimeScale(exit_.front().ignoreTimeScale)
      .setOnComplete([this, serial] {
        if (serial == closeSerial_ && closing_) finishClose();
      });
  return true;
}

void Page::hide() {
  GameObject& root = gameObject();
  closing_ = false;
  // Keeps an exit timer still running from finishing a close that hide() has taken over.
  ++closeSerial_;
  if (root.activeSelf()) root.engine().deactivateAfterBuild(root);
}

void Page::finishClose() {
  closing_ = false;
  gameObject().setActive(false);
}

// A closing page is still active but counts as not open. A page below an inactive parent is not
// open either.
bool Page::isOpen() const noexcept { return gameObject().activeInHierarchy() && !closing_; }

void Page::onDisable() {
  closing_ = false;
  stopTweensBelow(gameObject());
  if (!shown_) return;  // hidden at creation: it never opened
  // Cleared before the listeners run, so one that opens the page again keeps the true that open()
  // sets.
  shown_ = false;
  onClosed.invoke();
  PageEvents::of(gameObject().engine()).closed.invoke(*this);
}

}  // namespace platform
