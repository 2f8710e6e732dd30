/*
 * Builds interface objects in layers: place fills a RectTransform from a Place, widget puts that
 * on a new child object, and image and label add a graphic to it. Button, toggle and input field
 * start from a panel, turn its pointer hits back on and give it to styleSelectable as the graphic
 * that shows their state. No state is kept between calls: the engine creates the objects and
 * callers get references for further changes. Builders create what lies behind first, so the order
 * of their calls matters.
 */
#include "scenes/Widgets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteFactory.h"
#include "platform/ui/BusyDots.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Page.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Toggle.h"

using platform::Color;
using platform::Engine;
using platform::GameObject;
using platform::Image;
using platform::Label;
using platform::RectTransform;
using platform::SpriteFactory;
using platform::Transform;

namespace widgets {
namespace {

// Button, toggle and input field share these two colours through styleSelectable; the disabled one
// also drops alpha to 0.55, which makes the control see-through.
constexpr Color kPressed{0.78f, 0.78f, 0.82f, 1.0f};
constexpr Color kDisabled{0.55f, 0.55f, 0.6f, 0.55f};
constexpr float kBackdropFade = 0.25f;  // seconds

// Ring sprites are painted at twice their reference size at most, so they stay crisp up to a
// 1440p screen without huge textures.
int ringPixels(float units) { return std::clamp(static_cast<int>(std::lround(units * 1.5f)), 16, 512); }

void styleSelectable(platform::Selectable& s, platform::Graphic& target) {
  s.targetGraphic = &target;
  s.pressedColor = kPressed;
  s.disabledColor = kDisabled;
}

// Both anchors go to one point, so sizeDelta is the widget's full size. A negative pivot.x alone
// selects the anchor as pivot: anchor {0.5, 1} with position {0, -28} hangs the widget's top edge
// 28 units below its parent's top. To set a pivot, give both of its coordinates.
void place(GameObject& o, const Place& p) {
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = p.anchor;
  rt.pivot = p.pivot.x < 0.0f ? p.anchor : p.pivot;
  rt.sizeDelta = p.size;
  rt.setAnchoredPosition(p.position);
}

}  // namespace

platform::Canvas& canvas(Engine& e, const char* name, int sortingOrder) {
  auto& c = e.createObject(name).addComponent<platform::Canvas>();
  c.scaling = platform::CanvasScaling::Expand;
  c.sortingOrder = sortingOrder;
  return c;
}

GameObject& safeArea(Engine& e, const char* name, Transform& parent) {
  GameObject& o = cover(e, name, parent);
  o.addComponent<platform::SafeArea>();
  return o;
}

GameObject& widget(Engine& e, const char* name, Transform& parent, const Place& p) {
  GameObject& o = e.createObject(name, &parent);
  place(o, p);
  return o;
}

GameObject& templateRoot(Engine& e, const char* name, const Place& p) {
  GameObject& o = e.createObject(name);
  place(o, p);
  return o;
}

GameObject& stage(Engine& e, const char* name, Transform& parent) {
  // Only the size is given, so anchor and pivot keep their 0.5 defaults and the frame stays
  // centred.
  return widget(e, name, parent, {.size = {1280, 720}});
}

GameObject& cover(Engine& e, const char* name, Transform& parent) {
  // The default Place brings a size of 100x100, which the stretch on the next line replaces.
  GameObject& o = widget(e, name, parent, {});
  o.getComponent<RectTransform>()->stretchToParent();
  return o;
}

Image& panel(Engine& e, const char* name, Transform& parent, const Place& p, Color colour, int radius) {
  // Room for both corners and a middle: a 9-slice whose borders meet stretches a seam of texels.
  const int side = std::max(64, 2 * std::max(radius, 0) + 4);
  // The sprite's size follows the radius and not p.size, because the 9-slice stretches the middle:
  // radius 18 needs 2 * 18 + 4 = 40 and is raised to 64, radius 40 gives 84. Pointer hits are off
  // here, so a control built on a panel must turn them on itself.
  return image(e, name, parent, p, SpriteFactory::roundedRect(side, side, radius), colour, false);
}

Image& image(Engine& e, const char* name, Transform& parent, const Place& p, std::shared_ptr<platform::Sprite> sprite,
             Color colour, bool raycast) {
  auto& img = widget(e, name, parent, p).addComponent<Image>();
  img.sprite = std::move(sprite);
  img.setColor(colour);
  img.raycastTarget = raycast;
  return img;
}

Image& dimmer(Engine& e, const char* name, Transform& parent, Color colour, bool blocks) {
  GameObject& o = cover(e, name, parent);
  // cover alone would reach only as far as the parent, which may be a page held inside the safe
  // area; Fit::Screen takes it out to the whole screen.
  o.addComponent<platform::SafeArea>().fit = platform::SafeArea::Fit::Screen;
  auto& img = o.addComponent<Image>();
  img.setColor(colour);
  img.raycastTarget = blocks;
  return img;
}

Label& label(Engine& e, const char* name, Transform& parent, const Place& p, std::string_view text, int size,
             Color colour, platform::TextAnchor align) {
  auto& l = widget(e, name, parent, p).addComponent<Label>();
  l.setText(text);
  l.fontSize = size;
  l.alignment = align;
  l.setColor(colour);
  // Text lets pointers through, so a caption doesn't take the press from the button or field
  // beneath it.
  l.raycastTarget = false;
  return l;
}

Label& caption(Engine& e, Transform& parent, std::string_view text, int size, Color colour,
               platform::TextAnchor align) {
  Label& l = label(e, "Text", parent, {}, text, size, colour, align);
  l.gameObject().getComponent<RectTransform>()->stretchToParent();
  return l;
}

platform::Button& button(Engine& e, const char* name, Transform& parent, const Place& p, const ButtonLook& look) {
  Image& face = panel(e, name, parent, p, look.face, look.radius);
  // panel left hits off; without this line the button's face would let presses pass through.
  face.raycastTarget = true;
  auto& b = face.gameObject().addComponent<platform::Button>();
  styleSelectable(b, face);
  if (!look.caption.empty()) caption(e, face.transform(), look.caption, look.captionSize).outline = true;
  return b;
}

platform::Toggle& toggle(Engine& e, const char* name, Transform& parent, const Place& p, std::string_view text,
                         bool on) {
  GameObject& row = widget(e, name, parent, p);
  // The box is square, as tall as the row but at most 56 units. A 300x40 row gets a 40 unit box, a
  // mark of 23.2 and a caption 300 - 40 - 16 = 244 wide, the 16 being the gap between box and
  // text. A row too narrow for text gives the caption width 0, not a negative one.
  const float box = std::min(p.size.y, 56.0f);
  Image& well = panel(e, "Box", row.transform(), {.anchor = {0, 0.5f}, .size = {box, box}}, palette::cover, 12);
  well.raycastTarget = true;
  Image& mark = panel(e, "Mark", well.transform(), {.size = {box * 0.58f, box * 0.58f}}, palette::accent, 8);
  Label& l = label(e, "Text", row.transform(),
                   {.anchor = {1, 0.5f}, .size = {std::max(p.size.x - box - 16.0f, 0.0f), p.size.y}}, text, type::body,
                   palette::text, platform::TextAnchor::MiddleLeft);
  l.raycastTarget = true;  // the caption takes presses too, so the whole row switches
  // The Toggle sits on the row, the parent of both box and caption, so a press on either child
  // belongs to the same switch.
  auto& t = row.addComponent<platform::Toggle>();
  styleSelectable(t, well);
  t.graphic = &mark;
  // Sets the starting state without telling listeners, since building the page is not a user's
  // change. It comes after graphic is set, so the mark is already known.
  t.setIsOnWithoutNotify(on);
  return t;
}

platform::InputField& inputField(Engine& e, const char* name, Transform& parent, const Place& p,
                                 std::string_view placeholder, int characterLimit, int size) {
  Image& well = panel(e, name, parent, p, palette::cover, 16);
  well.raycastTarget = true;
  auto& field = well.gameObject().addComponent<platform::InputField>();
  styleSelectable(field, well);
  field.characterLimit = characterLimit;
  Label& typed = caption(e, well.transform(), "", size, palette::text, platform::TextAnchor::MiddleLeft);
  typed.wordWrap = false;
  // A long name of wide letters (or wide scripts) shrinks to stay inside the well.
  typed.bestFit = true;
  // The text may shrink to half its size but not below 10: size 28 stops at 14, size 18 at 10.
  typed.bestFitMinSize = std::max(10, size / 2);
  // On a stretched rectangle sizeDelta is added to the parent's size, so -32 leaves the text 32
  // units narrower than the well. The placeholder gets the same value to line up with the typed
  // text.
  typed.gameObject().getComponent<RectTransform>()->sizeDelta = {-32, 0};
  Label& hint = caption(e, well.transform(), placeholder, size, palette::muted, platform::TextAnchor::MiddleLeft);
  // caption names its object "Text"; the new name tells the hint from the typed text when widgets
  // are looked up by name.
  hint.gameObject().setName("Placeholder");
  hint.wordWrap = false;
  hint.gameObject().getComponent<RectTransform>()->sizeDelta = {-32, 0};
  field.textComponent = &typed;
  field.placeholder = &hint;
  return field;
}

Image& fillBar(Engine& e, const char* name, Transform& parent, const Place& p, Color fill, Color track) {
  // Half the height makes round ends: a bar 24 high gets radius 12. The lower limit of 2 keeps
  // very thin bars rounded.
  const int radius = std::max(2, static_cast<int>(p.size.y * 0.5f));
  std::string trackName = std::string(name) + "Track";
  panel(e, trackName.c_str(), parent, p, track, radius);
  // A horizontal fill crops the sprite with the geometry, so the fill is painted at its drawn
  // proportions and keeps no 9-slice border.
  auto sprite = std::make_shared<platform::Sprite>(*SpriteFactory::roundedRect(
      std::max(8, static_cast<int>(p.size.x)), std::max(4, static_cast<int>(p.size.y)), radius));
  // The borders are cleared on a copy, so the sprite the factory handed out keeps its own for
  // other users.
  sprite->borderLeft = sprite->borderRight = sprite->borderTop = sprite->borderBottom = 0;
  Image& bar = image(e, name, parent, p, std::move(sprite), fill);
  bar.fillMethod = platform::FillMethod::Horizontal;
  return bar;
}

Image& ring(Engine& e, const char* name, Transform& parent, const Place& p, float thickness, Color fill, Color track) {
  const float d = std::min(p.size.x, p.size.y);
  const int px = ringPixels(d);
  // Converts the thickness from reference units to sprite pixels. With d = 100 the sprite is 150
  // pixels, so 10 units become 15; with d = 400 it is capped at 512, and 10 units become 13. Both
  // sides of p.size must be above zero, as d is the divisor.
  const int thick = std::max(2, static_cast<int>(std::lround(thickness * static_cast<float>(px) / d)));
  auto sprite = SpriteFactory::ring(px, thick);
  std::string trackName = std::string(name) + "Track";
  // Track and arc share one sprite and one Place, so the fill covers the track exactly.
  image(e, trackName.c_str(), parent, p, sprite, track);
  Image& arc = image(e, name, parent, p, sprite, fill);
  arc.fillMethod = platform::FillMethod::Radial;
  return arc;
}

GameObject& busyIndicator(Engine& e, const char* name, Transform& parent, const Place& p, Color colour) {
  GameObject& row = widget(e, name, parent, p);
  // The outer dots sit 1.45 d from the centre, so the three span 2.9 d + d = 3.9 d, which a
  // quarter of the width as upper limit keeps inside the row. A 120x24 row gives d = 24 and dots
  // at -34.8, 0 and 34.8.
  const float d = std::min(p.size.y, p.size.x / 4.0f);
  const auto disc = SpriteFactory::circle(std::max(16, static_cast<int>(std::lround(d * 1.5f))));
  for (int i = -1; i <= 1; ++i)
    image(e, "Dot", row.transform(), {.position = {static_cast<float>(i) * d * 1.45f, 0}, .size = {d, d}}, disc,
          colour);
  row.addComponent<platform::BusyDots>();
  return row;
}

platform::Page& page(Engine& e, const char* name, Transform& canvasRoot) {
  return safeArea(e, name, canvasRoot).addComponent<platform::Page>();
}

Image& modalBackdrop(Engine& e, platform::Page& p, Color colour) {
  // Blocking is on, so presses beside the page's card don't reach what lies below. The page is
  // given the object itself, since it runs the fade.
  Image& dim = dimmer(e, "Backdrop", p.transform(), colour, true);
  p.setBackdrop(dim.gameObject(), kBackdropFade);
  return dim;
}

}  // namespace widgets
