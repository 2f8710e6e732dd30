#pragma once
// What a reviewer looks for on every page, as rules over what the interface draws at one screen
// shape (UiModule::forEachDrawn): the layout check of the suite and the gallery's notes use it.
//
//   overlap       no two widgets that take presses overlap
//   touch target  each of them is at least 64 reference units (a fingertip) both ways
//   margin        and keeps clear of the edges of the card it sits on
//   safe area     everything drawn lies inside the safe area (full-screen covers excepted)
//   text          a label's text stays inside its box: no broken word, no line or size spilling out
//   padding       text keeps clear of the edges of the card or button it sits on
//   icon          text keeps clear of the pictures beside it (one-glyph labels are pictures too)
//   layers        what two pages (or a page and a free widget) draw does not overlap or touch; a
//                 notice that lets presses through may lie over anything
//   modal card    a modal page's cards are fully opaque
//   modal order   nothing of its scene's canvas is drawn over a modal page's backdrop but the page
//   thumbs        the joystick and the booster sit within a thumb's reach of a bottom corner
//
// Only what can be reached counts for the overlap, touch target, layers and icon rules: what is
// drawn after the last full-screen backdrop that takes presses (a modal page and what lies on it).
// Decorations that fly about on purpose (the title's sparkles) are left out. A label of one glyph
// is a picture: the padding and icon rules do not ask room around it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/Virtualjoystick.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SdlRenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Utf8.h"
#include "showcase/TitleSparkles.h"

namespace layout {

// A screen: its name in messages and file names, its size and its safe-area insets in pixels.
struct Shape {
  const char* name;
  int width;
  int height;
  platform::EdgeInsets safe;
};

// The desktop window, then phones with a notch on each long side (80 px) and a 4:3 tablet.
inline constexpr Shape kShapes[] = {
    {"16x9", 1280, 720, {}},
    {"16x9-notch", 1280, 720, {80, 0, 80, 0}},
    {"20x9-notch", 1600, 720, {80, 0, 80, 0}},
    {"21x9-notch", 1680, 720, {80, 0, 80, 0}},
    {"4x3-notch", 1024, 768, {80, 0, 80, 0}},
};

// Reference units.
inline constexpr float kFingertip = 64.0f;
inline constexpr float kTextPadding = 10.0f;  // from the sides of the card or button under a text
inline constexpr float kCardMargin = 12.0f;   // between a button and the edges of its card
inline constexpr float kIconGap = 4.0f;       // between a text and a picture beside it
inline constexpr float kLayerGap = 4.0f;      // between what two pages draw
inline constexpr float kThumbReach = 360.0f;  // from a bottom corner of the safe area

struct Finding {
  std::string rule;
  std::string first;  // the objects, as "parent/name"
  std::string second;
  std::string detail;
  [[nodiscard]] std::string describe() const {
    return rule + ": " + first + (second.empty() ? "" : " and " + second) + (detail.empty() ? "" : " " + detail);
  }
};

// Puts the engine's output at a shape: an offscreen software back end when `drawn` (to take
// pictures), else the null one; the insets go to the interface, and a few frames let the layout
// and everything that follows the screen settle.
inline void applyShape(platform::Engine& e, const Shape& shape, bool drawn) {
  auto& render = e.module<platform::RenderModule>();
  const bool drawing = render.backend().accelerated() || dynamic_cast<platform::SdlRenderBackend*>(&render.backend());
  if (render.outputWidth() != shape.width || render.outputHeight() != shape.height || drawing != drawn) {
    if (drawn) {
      render.setBackend(platform::SdlRenderBackend::offscreen(shape.width, shape.height));
    } else {
      render.setBackend(std::make_unique<platform::NullRenderBackend>(shape.width, shape.height));
    }
  }
  e.module<platform::UiModule>().setSafeAreaInsets(shape.safe);
  e.runFrames(3, 1.0 / 60.0);
}

namespace detail {

using platform::GameObject;
using platform::RectF;
using platform::Vector2;

inline float right(const RectF& r) { return r.x + r.w; }
inline float bottom(const RectF& r) { return r.y + r.h; }
inline RectF inflate(const RectF& r, float d) { return {r.x - d, r.y - d, r.w + 2 * d, r.h + 2 * d}; }
// Overlap of more than `slack` pixels both ways.
inline bool intersects(const RectF& a, const RectF& b, float slack = 0.5f) {
  return std::min(right(a), right(b)) - std::max(a.x, b.x) > slack &&
         std::min(bottom(a), bottom(b)) - std::max(a.y, b.y) > slack;
}
inline bool inside(const RectF& inner, const RectF& outer, float slack = 0.5f) {
  return inner.x >= outer.x - slack && inner.y >= outer.y - slack && right(inner) <= right(outer) + slack &&
         bottom(inner) <= bottom(outer) + slack;
}
inline RectF clipTo(const RectF& r, const RectF* clip) {
  if (!clip) return r;
  const float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
  return {x0, y0, std::max(0.0f, std::min(right(r), right(*clip)) - x0),
          std::max(0.0f, std::min(bottom(r), bottom(*clip)) - y0)};
}
inline std::string px(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
inline std::string size(const RectF& r, float scale) { return px(r.w / scale) + "x" + px(r.h / scale); }

inline GameObject* parentOf(const GameObject& o) {
  const platform::Transform* p = o.transform().parent();
  return p ? &p->gameObject() : nullptr;
}
inline bool isAncestor(const GameObject& above, const GameObject& o) {
  for (const GameObject* g = &o; g; g = parentOf(*g))
    if (g == &above) return true;
  return false;
}
// A frame holds widgets and draws nothing of its own: a bare cover or a safe-area fit.
inline bool isFrame(const GameObject& o) {
  for (const auto& c : o.components())
    if (!dynamic_cast<const platform::RectTransform*>(c.get()) && !dynamic_cast<const platform::SafeArea*>(c.get()))
      return false;
  return true;
}
inline std::string nameOf(const GameObject& o) {
  const GameObject* p = parentOf(o);
  if (!p || p->getComponent<platform::Canvas>() || isFrame(*p)) return o.name();
  return p->name() + "/" + o.name();
}
// The page an object belongs to, or the free widget it is part of (the highest one under the
// canvas and its frames).
inline GameObject* layerOf(GameObject& o) {
  for (GameObject* g = &o; g; g = parentOf(*g))
    if (g->getComponent<platform::Page>()) return g;
  GameObject* top = &o;
  for (GameObject* g = &o; g; g = parentOf(*g)) {
    if (g->getComponent<platform::Canvas>()) break;
    if (!isFrame(*g)) top = g;
  }
  return top;
}
// Code points that are not spaces.
inline int glyphs(const std::string& text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = platform::utf8::decode(text, i);
    n += cp != U' ' && cp != U'\n';
  }
  return n;
}

struct Item {
  GameObject* object;
  const platform::Canvas* canvas;
  GameObject* layer;
  const platform::Image* image;  // one of the two
  platform::Label* label;
  RectF box;  // the object's rectangle on screen
  RectF ink;  // what it draws: a label its text, an image its box
  float alpha;
  int order;
  bool cover;   // reaches over the whole screen
  bool blocks;  // a cover that takes presses
};

// Widgets that follow the world rather than the screen (names over snakes).
inline bool followsWorld(const platform::Canvas& c) { return c.gameObject().name() == "NameCanvas"; }
inline bool isDecoration(const GameObject& o) {
  for (const GameObject* g = &o; g; g = parentOf(*g))
    if (g->getComponent<TitleSparkles>()) return true;
  return false;
}
// Under a canvas group that lets presses through: a passing notice.
inline bool passesPresses(const GameObject& o) {
  for (const GameObject* g = &o; g; g = parentOf(*g))
    if (const auto* group = g->getComponent<platform::CanvasGroup>(); group && !group->blocksRaycasts) return true;
  return false;
}
// The nearest 9-sliced picture (a card or a button face) on or above `o`, itself left out.
inline GameObject* faceUnder(GameObject& o) {
  for (GameObject* g = parentOf(o); g; g = parentOf(*g)) {
    const auto* face = g->getComponent<platform::Image>();
    const auto& sprite = face ? face->activeSprite() : nullptr;
    if (sprite && sprite->borderLeft > 0.0f) return g;
  }
  return nullptr;
}

}  // namespace detail

// Every rule over what the engine's interface draws now.
inline std::vector<Finding> audit(platform::Engine& e) {
  using namespace detail;
  std::vector<Finding> out;
  auto& ui = e.module<platform::UiModule>();
  const Vector2 screen = ui.screenSize();
  const platform::EdgeInsets in = ui.safeAreaInsets();
  const RectF screenRect{0, 0, screen.x, screen.y};
  const RectF safe{in.left, in.top, screen.x - in.left - in.right, screen.y - in.top - in.bottom};
  float scale = 1.0f;

  std::vector<Item> items;
  ui.forEachDrawn([&](const platform::UiModule::DrawnElement& d) {
    if (followsWorld(*d.canvas) || isDecoration(*d.object)) return;
    Item it{};
    it.object = d.object;
    it.canvas = d.canvas;
    it.layer = layerOf(*d.object);
    it.order = static_cast<int>(items.size());
    it.box = clipTo(platform::mappedBounds(d.toScreen, d.rect), d.clip);
    if (it.box.w < 0.5f || it.box.h < 0.5f) return;
    const auto* graphic = dynamic_cast<platform::Graphic*>(d.element);
    if (!graphic) return;
    it.alpha = graphic->color().a * graphic->tint().a * d.alpha;
    if (it.alpha < 0.02f) return;
    if (auto* l = dynamic_cast<platform::Label*>(d.element)) {
      if (l->text().empty() || !l->ensureRendered(d.canvas->scaleFactor())) return;
      const RectF text = l->textRect();
      if (text.w <= 0.0f) return;
      it.label = l;
      it.ink = clipTo(platform::mappedBounds(d.toScreen, text), d.clip);
    } else if (auto* img = dynamic_cast<const platform::Image*>(d.element)) {
      if (img->fillMethod != platform::FillMethod::None && img->fillAmount() < 0.001f) return;
      it.image = img;
      it.ink = it.box;
    } else {
      return;
    }
    it.cover = inside(screenRect, it.box, 1.0f);
    it.blocks = it.cover && it.image && graphic->raycastTarget && it.alpha > 0.05f;
    items.push_back(it);
  });
  if (!items.empty()) scale = items.front().canvas->scaleFactor();
  int reachFrom = 0;
  for (const Item& it : items)
    if (it.blocks) reachFrom = it.order;
  auto reachable = [&](const Item& it) { return it.order >= reachFrom; };
  auto unitsOf = [&](const Item& it) { return it.canvas->scaleFactor(); };

  // ---- widgets that take presses -----------------------------------------------------------
  struct Target {
    GameObject* object;
    RectF box;
    float scale;
    bool enabled;
  };
  std::vector<Target> targets;
  e.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    GameObject* pressed = nullptr;
    bool enabled = true;
    if (auto* s = o.getComponent<platform::Selectable>(); s && s->isActiveAndEnabled()) {
      pressed = &o;
      enabled = s->interactable();
    } else if (auto* stick = o.getComponent<Virtualjoystick>(); stick && stick->isActiveAndEnabled()) {
      pressed = stick->ControlsBackImg.get();  // the fixed layouts' press test
    }
    if (!pressed || !pressed->activeInHierarchy()) return;
    // Reached when one of its drawn pieces is; placed by its own rectangle.
    bool drawn = false;
    const platform::Canvas* canvas = nullptr;
    for (const Item& it : items)
      if (isAncestor(*pressed, *it.object) && reachable(it)) {
        drawn = true;
        canvas = it.canvas;
      }
    if (!drawn) return;
    const auto* rt = pressed->getComponent<platform::RectTransform>();
    if (!rt) return;
    targets.push_back({pressed, rt->screenRect(), canvas->scaleFactor(), enabled});
  });
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const Target& a = targets[i];
    if (a.enabled && (a.box.w / a.scale < kFingertip - 0.5f || a.box.h / a.scale < kFingertip - 0.5f))
      out.push_back({"touch target", nameOf(*a.object), "", "is " + size(a.box, a.scale) + ", under a fingertip (64)"});
    if (GameObject* card = faceUnder(*a.object)) {
      const RectF c = card->getComponent<platform::RectTransform>()->screenRect();
      const float gap = std::min({a.box.x - c.x, a.box.y - c.y, right(c) - right(a.box), bottom(c) - bottom(a.box)});
      // Buttons that stand out over a corner (a close cross) are left be; inside, keep a margin.
      if (inside(a.box, c) && gap / a.scale < kCardMargin - 0.5f)
        out.push_back(
            {"margin", nameOf(*a.object), nameOf(*card), "comes within " + px(gap / a.scale) + " of its edge"});
    }
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      const Target& b = targets[j];
      if (isAncestor(*a.object, *b.object) || isAncestor(*b.object, *a.object)) continue;
      if (intersects(a.box, b.box)) out.push_back({"overlap", nameOf(*a.object), nameOf(*b.object), ""});
    }
  }

  // ---- everything drawn ------------------------------------------------------------------------
  for (const Item& it : items) {
    const float u = unitsOf(it);
    if (!it.cover && !inside(it.ink, safe)) {
      const float worst = std::max(
          {safe.x - it.ink.x, safe.y - it.ink.y, right(it.ink) - right(safe), bottom(it.ink) - bottom(safe)});
      out.push_back({"safe area", nameOf(*it.object), "", "leaves it by " + px(worst / u)});
    }
    if (!it.label) continue;
    const platform::Label& l = *it.label;
    const std::string quoted = "'" + l.text() + "'";
    if (l.brokeWord()) out.push_back({"text", nameOf(*it.object), "", quoted + " breaks a word to fit"});
    // The outline is a halo: the text itself must stay in the box.
    const RectF text = inflate(it.ink, -(l.outline ? l.outlineThickness * u : 0.0f));
    if (!inside(text, it.box, 1.0f))
      out.push_back({"text", nameOf(*it.object), "",
                     quoted + " (" + size(text, u) + ") spills out of its box (" + size(it.box, u) + ")"});
    if (glyphs(l.text()) <= 1) continue;
    if (GameObject* face = faceUnder(*it.object)) {
      const RectF f = face->getComponent<platform::RectTransform>()->screenRect();
      const float gap = std::min(it.ink.x - f.x, right(f) - right(it.ink)) / u;
      if (gap < kTextPadding - 0.5f)
        out.push_back(
            {"padding", nameOf(*it.object), nameOf(*face), quoted + " comes within " + px(gap) + " of its side"});
    }
  }

  // Text against the pictures and texts beside it.
  for (const Item& t : items) {
    if (!t.label || !reachable(t)) continue;
    const float u = unitsOf(t);
    const bool picture = glyphs(t.label->text()) <= 1;
    for (const Item& o : items) {
      if (&o == &t || o.cover || !reachable(o) || o.layer != t.layer) continue;
      if (o.image) {
        if (picture || isAncestor(*o.object, *t.object) || inside(t.ink, o.box, 1.0f)) continue;
        if (intersects(inflate(t.ink, kIconGap * u), o.box, 0.0f))
          out.push_back({"icon", nameOf(*t.object), nameOf(*o.object), "'" + t.label->text() + "' touches it"});
      } else if (o.label && o.order > t.order) {
        const bool twins = parentOf(*o.object) == parentOf(*t.object) && inside(o.box, t.box, 0.5f) &&
                           inside(t.box, o.box, 0.5f);
        if (!twins && intersects(t.ink, o.ink))
          out.push_back({"icon", nameOf(*t.object), nameOf(*o.object), "texts overlap"});
      }
    }
  }

  // Modal pages: the page of each open page's backdrop, and where it is drawn.
  struct Modal {
    GameObject* root;
    int backdrop;
  };
  std::vector<Modal> modals;
  for (const Item& it : items)
    if (auto* page = it.object->transform().parent() ? parentOf(*it.object)->getComponent<platform::Page>() : nullptr)
      if (page->backdrop() == it.object && page->isOpen()) modals.push_back({&page->gameObject(), it.order});
  // Drawn over a modal page's backdrop without being part of it or of a page opened over it: its
  // own finding (modal order), not one of layers.
  auto overModal = [&](const Item& it) {
    for (const Modal& m : modals) {
      if (it.order <= m.backdrop || isAncestor(*m.root, *it.object)) continue;
      if (it.canvas != items[static_cast<std::size_t>(m.backdrop)].canvas) continue;
      bool above = false;
      for (const Modal& n : modals) above = above || (n.backdrop > m.backdrop && isAncestor(*n.root, *it.object));
      if (!above) return &m;
    }
    return static_cast<const Modal*>(nullptr);
  };

  // What two layers draw. One finding per pair of layers.
  std::vector<std::pair<const GameObject*, const GameObject*>> seen;
  for (const Item& a : items) {
    if (a.cover || !reachable(a)) continue;
    for (const Item& b : items) {
      if (b.order <= a.order || b.cover || !reachable(b) || a.layer == b.layer) continue;
      if (passesPresses(*a.object) || passesPresses(*b.object) || overModal(a) || overModal(b)) continue;
      if (isAncestor(*a.layer, *b.object) || isAncestor(*b.layer, *a.object)) continue;  // a page inside a page
      if (!intersects(inflate(a.ink, kLayerGap * unitsOf(a)), b.ink, 0.0f)) continue;
      const std::pair<const GameObject*, const GameObject*> key{a.layer, b.layer};
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
      seen.push_back(key);
      out.push_back({"layers", nameOf(*a.object), nameOf(*b.object),
                     "(" + a.layer->name() + ", " + b.layer->name() + ") touch or overlap"});
    }
  }

  // ---- modal pages -----------------------------------------------------------------------------
  for (const Modal& m : modals)
    for (const Item& it : items)
      if (it.order > m.backdrop && parentOf(*it.object) == m.root && it.image && !it.cover && it.alpha < 0.995f)
        out.push_back({"modal card", nameOf(*it.object), "",
                       "of " + m.root->name() + " is " + px(it.alpha * 100.0f) + "% opaque"});
  for (const Item& it : items)
    if (const Modal* m = overModal(it))
      out.push_back({"modal order", nameOf(*it.object), m->root->name(), "is drawn over the modal page's backdrop"});

  // ---- the controls --------------------------------------------------------------------------
  std::vector<Virtualjoystick*> sticks;
  e.findObjectsOfType(sticks);
  for (const Virtualjoystick* stick : sticks) {
    if (!stick->isActiveAndEnabled()) continue;
    for (GameObject* o : {stick->ControlsBackImg.get(), stick->BoosterBtn.get()}) {
      if (!o || !o->activeInHierarchy()) continue;
      const RectF r = o->getComponent<platform::RectTransform>()->screenRect();
      const float s = scale;
      const float x = r.x + r.w * 0.5f, y = r.y + r.h * 0.5f;
      const float dy = (bottom(safe) - y) / s;
      const float dx = std::min(x - safe.x, right(safe) - x) / s;
      const float reach = std::sqrt(dx * dx + dy * dy);
      if (reach > kThumbReach)
        out.push_back({"thumbs", nameOf(*o), "", "sits " + px(reach) + " from the nearest bottom corner"});
    }
  }
  return out;
}

}  // namespace layout
