#pragma once
// The game's widget kit: every scene builder makes its interface from these, with one palette and
// one type scale, so pages look alike and a new page is a few calls. Sizes and positions are
// canvas reference units (1280x720 landscape, y up).
//
//   using namespace widgets;
//   Page& pop = page(e, "pausePop", canvas);
//   modalBackdrop(e, pop);
//   Image& card = panel(e, "Panel", pop.transform(), {.size = {460, 250}}, palette::panelSolid, 28);
//   label(e, "Title", card.transform(), {.anchor = {0.5f, 1}, .position = {0, -28}, .size = {420, 50}},
//         "Leave the match?", type::heading, palette::gold);
//   Button& yes = button(e, "pauseYesClick", card.transform(), {...}, {.face = palette::danger, .caption = "Yes"});
//
// Names: an object the game refers to carries the name of the field that holds it (`nextBtn`,
// `pausePop`), a page's root the name of its component, and a button known only by what it does
// the name of its handler (`pauseYesClick`). Tests and the scripted player find widgets by them.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform {
class Canvas;
class Engine;
class GameObject;
class Image;
class InputField;
class Page;
class Toggle;
class Transform;
struct Sprite;
}  // namespace platform

namespace widgets {

namespace palette {
using platform::Color;
inline constexpr Color panel = Color::hex(0x16233F, 0.82f);  // translucent card over the arena
inline constexpr Color panelSolid = Color::hex(0x16233F);    // popup card: opaque, nothing reads through
inline constexpr Color dim = Color::hex(0x050A14, 0.6f);     // modal backdrop
inline constexpr Color cover = Color::hex(0x0B1426);         // loading cover, field wells
inline constexpr Color accent = Color::hex(0x2EC4B6);        // positive buttons, highlights
inline constexpr Color neon = Color::hex(0x4CC9F0);          // controls, charge
inline constexpr Color violet = Color::hex(0x7B61FF);
inline constexpr Color gold = Color::hex(0xFFC845);    // coins, titles
inline constexpr Color danger = Color::hex(0xFF4D6D);  // leave, lose
inline constexpr Color text = Color::hex(0xEAF2FF);
inline constexpr Color muted = Color::hex(0xEAF2FF, 0.6f);
inline constexpr Color white = Color::white();
}  // namespace palette

// Font sizes in reference units; readable at phone size on the 1280x720 canvas.
namespace type {
inline constexpr int display = 150;  // countdown numbers
inline constexpr int title = 52;
inline constexpr int heading = 38;
inline constexpr int body = 28;
inline constexpr int label = 24;
inline constexpr int small = 20;
}  // namespace type

// Where a widget sits in its parent: anchor (= pivot unless pivot is given), offset and size.
struct Place {
  platform::Vector2 anchor{0.5f, 0.5f};
  platform::Vector2 position{};
  platform::Vector2 size{100.0f, 100.0f};
  platform::Vector2 pivot{-1.0f, -1.0f};  // negative: the anchor
};

// A root canvas drawn over the world; larger orders draw on top. It scales so that the 1280x720
// reference fits inside the screen's safe area (CanvasScaling::Expand).
platform::Canvas& canvas(platform::Engine& e, const char* name, int sortingOrder = 0);
// A bare widget covering the screen's safe area, wherever its parent reaches: the frame for
// widgets anchored to the screen's sides, clear of notches and bars.
platform::GameObject& safeArea(platform::Engine& e, const char* name, platform::Transform& parent);
// A bare widget (RectTransform only).
platform::GameObject& widget(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p = {});
// A widget with no parent yet: the root of a template, which instantiate puts under its parent.
platform::GameObject& templateRoot(platform::Engine& e, const char* name, const Place& p = {});
// A frame of the reference size (1280x720) centred in its parent: the middle of a page designed as
// one picture (a title over a column of panels), which then stays together on a taller screen
// (4:3) instead of spreading to its edges. Widgets anchored to the screen's sides do not go in it.
platform::GameObject& stage(platform::Engine& e, const char* name, platform::Transform& parent);
// A bare widget covering its parent.
platform::GameObject& cover(platform::Engine& e, const char* name, platform::Transform& parent);
// A rounded card; pointers pass through it.
platform::Image& panel(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                       platform::Color colour = palette::panel, int radius = 18);
// A sprite (or a plain colour without one).
platform::Image& image(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                       std::shared_ptr<platform::Sprite> sprite, platform::Color colour = palette::white,
                       bool raycast = false);
// A plain colour covering the whole screen, notches included, whatever its parent; `blocks`
// swallows presses meant for what lies beneath.
platform::Image& dimmer(platform::Engine& e, const char* name, platform::Transform& parent, platform::Color colour,
                        bool blocks);
platform::Label& label(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                       std::string_view text, int size = type::body, platform::Color colour = palette::text,
                       platform::TextAnchor align = platform::TextAnchor::MiddleCenter);
// A label named "Text" filling its parent.
platform::Label& caption(platform::Engine& e, platform::Transform& parent, std::string_view text, int size = type::body,
                         platform::Color colour = palette::text,
                         platform::TextAnchor align = platform::TextAnchor::MiddleCenter);

struct ButtonLook {
  platform::Color face = palette::accent;
  std::string_view caption{};  // empty: no caption (add an icon to the face)
  int captionSize = type::body;
  int radius = 24;  // corner radius; half the height makes a pill, half the width a disc
};
// A rounded button: darker while pressed, greyed and see-through while not interactable.
platform::Button& button(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                         const ButtonLook& look = {});
// A handler of `target`, called while the target lives: for a click or a page's back key.
template <class T, class F>
std::function<void()> callOn(platform::Ref<T> target, F handler) {
  return [target, handler] {
    if (T* t = target.get()) handler(*t);
  };
}
// Binds a click to a handler of `target`: onClick(btn, Ref(page), [](Page& p) { p.close(); }).
template <class T, class F>
void onClick(platform::Button& button, platform::Ref<T> target, F handler) {
  button.onClick.addListener(callOn(std::move(target), std::move(handler)));
}

// A switch with a box, a check mark and a caption; the whole row takes presses.
platform::Toggle& toggle(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                         std::string_view text, bool on);
// A one-line text field in a dark well, with a placeholder; the text shrinks to fit the well.
platform::InputField& inputField(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                                 std::string_view placeholder, int characterLimit = 0, int size = type::body);
// A horizontal bar: a faint track "<name>Track" and, above it, the fill image `name` (returned),
// cropped from the left.
platform::Image& fillBar(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                         platform::Color fill = palette::neon, platform::Color track = palette::white.withAlpha(0.16f));
// A ring filled clockwise from the bottom: a faint track "<name>Track" and the fill `name` (returned).
platform::Image& ring(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                      float thickness, platform::Color fill = palette::gold,
                      platform::Color track = palette::white.withAlpha(0.16f));

// Three dots pulsing in turn: work in progress. They pulse while shown (on real time, so also
// under a paused game) and stop when hidden; the returned object shows and hides them.
platform::GameObject& busyIndicator(platform::Engine& e, const char* name, platform::Transform& parent, const Place& p,
                                    platform::Color colour = palette::accent);

// A page root named `name` covering the screen's safe area, with its Page; it starts hidden.
platform::Page& page(platform::Engine& e, const char* name, platform::Transform& canvas);
// The page's dimmed, input-blocking backdrop, which the page fades in with its entrance and out
// with its exit. Build it first, so the page's content lies above it.
platform::Image& modalBackdrop(platform::Engine& e, platform::Page& page, platform::Color colour = palette::dim);

}  // namespace widgets
