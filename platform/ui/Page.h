#pragma once
// A page or popup: the root of a widget subtree that opens and closes as a whole, with its
// entrance and exit animations given as data.
//
//   Page& page = ...;                          // on the root, which covers the canvas
//   page.addEntrance({.target = panel, .property = PageProperty::LocalPosition,
//                     .from = {0, -1000, 0}, .axes = kAxisY, .time = 0.5f, .ease = Ease::Spring});
//   page.addEntrance({.target = okBtn, .property = PageProperty::Scale, .from = {0, 0, 1},
//                     .axes = kAxisX | kAxisY, .time = 0.4f, .delay = 0.5f, .ease = Ease::Spring});
//   page.open();
//
// open() shows the root at local position (0, 0, 0) and runs the entrance (also from a set-up step
// of the build that made the page: it then does not start hidden); close() runs the exit
// and hides the root when the longest exit tween ends (at once without exit tweens); hide()
// hides at once. Running a list first stops every running tween of each object it animates,
// then puts each object at its rest value and starts the tweens. When the page hides, every
// tween on it and below it is cancelled, so nothing keeps animating a hidden page.
//
// A tween with `from` and no `to` animates from `from` back to the object's rest value: the value
// it had when the tween was added (or `rest`, when given). A tween with `to` animates from where
// the object is when it starts (after its delay) to `to`, and sets no rest value; with both it
// runs from `from` to `to`. Axes outside `axes` keep their value. Alpha uses the x component
// and acts on the Colorables of the object itself (a backdrop, a panel's face), not below it.
//
// A page starts hidden: its root is deactivated once the scene build has woken the subtree
// (Engine::deactivateAfterBuild), so components set up at creation (static instances) even
// though nothing shows. A page that is its scene's own screen (startsShown) stays shown, and its
// component opens it when the scene starts. The optional backdrop is a dimmed, input-blocking
// widget under the page's content (the widget kit makes it); the page fades it in with the
// entrance and out with the exit. A page with a backdrop is modal: while it shows it is drawn
// above, and hit before, every other widget of its canvas, the most recently opened one on top
// (UiModule::raise).
//
// The back key: a page with `onBack` takes part in the popup stack while it shows (it joins when
// it opens and leaves when it hides, through PageEvents); the back key calls onBack while the page
// is the stack's top one, and close() refuses while another page lies above it.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/time/Easing.h"

namespace platform {

class GameObject;

enum class PageProperty : std::uint8_t { LocalPosition, Position, Scale, Alpha };

inline constexpr std::uint8_t kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAxisXYZ = 7;

struct PageTween {
  Ref<GameObject> target{};                             // empty: the page's own object
  PageProperty property = PageProperty::LocalPosition;  // Position is world space
  std::optional<Vector3> from{};
  std::optional<Vector3> to{};
  std::uint8_t axes = kAxisXYZ;
  float time = 0.4f;   // seconds
  float delay = 0.0f;  // seconds
  Ease ease = Ease::Linear;
  bool ignoreTimeScale = false;
  int pingPong = 0;                    // round trips after the first leg; < 0 loops for as long as the page shows
  std::function<void()> onComplete{};  // once, when the tween ends (never for endless loops)
  std::optional<Vector3> rest{};       // overrides the value captured when the tween is added
};

// Entrance steps every page uses, spring curve. Slides the local position on `axes` from `from`
// back to its rest value (captured when the page adds the tween).
[[nodiscard]] PageTween slideFrom(const Ref<GameObject>& target, std::uint8_t axes, Vector3 from, float time,
                                  float delay = 0.0f);
// Grows x and y from nothing back to `rest` (put there first).
[[nodiscard]] PageTween growFromNothing(const Ref<GameObject>& target, float time, float delay,
                                        Vector3 rest = Vector3::one());

class Page final : public Component {
 public:
  Event<> onOpened;  // after open() started the entrance
  Event<> onClosed;  // when the page has hidden (close() or hide())
  // How the page answers the back key; empty: it stays off the popup stack.
  std::function<void()> onBack;
  // Set while building: the page is its scene's own screen, shown from the start (its component
  // opens it when the scene starts).
  bool startsShown = false;

  // The dimmed, input-blocking widget under the content, built before it. It fades in from clear
  // over `fade` seconds of real time as the entrance starts and, on a page with an exit, out over
  // the whole exit; 0: the page's own tweens animate it.
  void setBackdrop(GameObject& backdrop, float fade);
  [[nodiscard]] GameObject* backdrop() const noexcept { return backdrop_.get(); }

  // Captures the rest value of `to`-less tweens from the object now: add tweens once the
  // subtree is laid out.
  void addEntrance(PageTween tween);
  void addExit(PageTween tween);
  [[nodiscard]] const std::vector<PageTween>& entrance() const noexcept { return entrance_; }
  [[nodiscard]] const std::vector<PageTween>& exit() const noexcept { return exit_; }

  // Shows the page at local (0, 0, 0) and runs the entrance; also while closing (the exit stops).
  void open();
  // Runs the exit, then hides. False when it does nothing: hidden or closing already, or covered
  // by another page of the popup stack (a close request from under the top one is refused).
  bool close();
  // Hides now: no exit animation.
  void hide();
  // Shown and not closing.
  [[nodiscard]] bool isOpen() const noexcept;
  [[nodiscard]] bool isClosing() const noexcept { return closing_; }

  // Shows any object: through its Page's open() when it carries one, else by activating it.
  // Null does nothing. Callers that hold objects which may or may not be pages use these.
  static void openObject(GameObject* object);
  // Hides any object: through its Page's close() (animated) or hide(), else by deactivating it.
  // False when a page refused or had nothing to close (see close()).
  static bool closeObject(GameObject* object, bool animated);

  // Runs a list of tweens as the entrance does (stop, put at rest, animate); pages use it for
  // steps of their own, e.g. a second panel sliding in later.
  static void play(std::span<const PageTween> tweens, GameObject& owner);
  // Cancels every tween on the object and its whole subtree.
  static void stopTweensBelow(GameObject& root);

  void awake() override;
  void onDisable() override;

 private:
  void finishClose();
  Ref<GameObject> backdrop_;
  float backdropFade_ = 0.0f;
  std::vector<PageTween> entrance_;
  std::vector<PageTween> exit_;
  bool closing_ = false;
  bool shown_ = false;  // opened since it last hid
  std::uint64_t closeSerial_ = 0;
};

}  // namespace platform
