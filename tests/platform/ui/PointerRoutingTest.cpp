/*
 * Checks which widget hears of a press, its drags and its release. Tests feed UiModule screen
 * points under a pointer id, and the loggers on the widgets append what reaches them to one shared
 * list, whose whole content and order is then compared. The target is chosen at the press and
 * keeps that pointer's events until release or cancel, unless it is destroyed or deactivated.
 * Delivery happens inside the calls themselves, so frames are run only where a destroyed object
 * has to go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Pointer.h"
#include "platform/ui/UiModule.h"
#include "support/UiTestScene.h"

using namespace platform;

namespace {

// Kept outside the widgets so that entries outlive those destroyed during a test. SetUp clears it,
// as it would otherwise carry over from one test to the next.
std::vector<std::string> g_log;

// Records every pointer event it receives as "<name>.<kind><pointer>[*]" (* = released over it).
struct PointerLog : Component {
  explicit PointerLog(std::string n) : name(std::move(n)) {}
  std::string name;
  void onPointerDown(const PointerEvent& e) override { g_log.push_back(name + ".down" + std::to_string(e.pointerId)); }
  void onPointerDrag(const PointerEvent& e) override { g_log.push_back(name + ".drag" + std::to_string(e.pointerId)); }
  // Gives three endings: "A.up1*" for a release over the target, "A.up1" for one elsewhere and
  // "A.cancel1" for a cancelled press.
  void onPointerUp(const PointerEvent& e) override {
    g_log.push_back(name + (e.cancelled ? ".cancel" : ".up") + std::to_string(e.pointerId) +
                    (e.releasedOverTarget ? "*" : ""));
  }
};

// Destroys its own object from inside the press.
struct SelfDestroyer : Component {
  void onPointerDown(const PointerEvent&) override {
    // Logged first, because destroyImmediate takes this component along with its object and
    // nothing of it may be used afterwards.
    g_log.push_back("destroyer.down");
    gameObject().engine().destroyImmediate(gameObject());
  }
};

using Log = std::vector<std::string>;

// Two 200 unit squares stand 300 units left and right of the centre. At scale 1.5 A covers 300 ×
// 300 pixels around (510, 540) and B the same around (1410, 540), so a point such as (5, 5) hits
// neither.
class PointerRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    // The canvas comes first, since widget() hangs its objects there when no parent is given.
    canvas = &uitest::makeCanvas(engine, 1920, 1080);
    a = &widget("A", {-300, 0});
    b = &widget("B", {300, 0});
  }
  // Adds a logger to the widget, which makes it a handler. Tests that need a graphic without one,
  // or another component ahead of the logger, call makeWidget directly.
  GameObject& widget(const std::string& name, Vector2 position, Transform* parent = nullptr) {
    GameObject& o = uitest::makeWidget(engine, name, parent ? *parent : canvas->transform(),
                                       {.size = {200, 200}, .position = position});
    o.addComponent<PointerLog>(name);
    return o;
  }
  Vector2 centre(const GameObject& o) { return uitest::screenAt(o, 0.5f, 0.5f); }
  UiModule& ui() { return engine.module<UiModule>(); }

  platform::EngineWithModules engine;
  Canvas* canvas = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

TEST_F(PointerRoutingTest, TwoFingersOnTwoWidgetsAtOnceKeepTheirOwnStreams) {
  ui().pointerDown(1, centre(*a));
  ui().pointerDown(2, centre(*b));
  ui().pointerMove(1, centre(*a) + Vector2(10, 0));
  ui().pointerMove(2, centre(*b) + Vector2(0, 10));
  EXPECT_EQ(ui().pressTarget(1), a);
  EXPECT_EQ(ui().pressTarget(2), b);
  ui().pointerUp(2, centre(*b));  // released in the other order than pressed
  // Finger 1 must still drag A after finger 2 has let go: releasing one pointer leaves the other's
  // target alone.
  ui().pointerMove(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  EXPECT_EQ(g_log, (Log{"A.down1", "B.down2", "A.drag1", "B.drag2", "B.up2*", "A.drag1", "A.up1*"}));
  EXPECT_FALSE(ui().isPointerDown(1));
  EXPECT_FALSE(ui().isPointerDown(2));
}

TEST_F(PointerRoutingTest, DragsAndReleaseOutsideStayWithThePressedWidget) {
  ui().pointerDown(1, centre(*a));
  ui().pointerMove(1, centre(*b));  // over another widget
  ui().pointerMove(1, {5, 5});      // over nothing
  ui().pointerMove(1, {5, 5});      // no movement: no drag
  ui().pointerUp(1, centre(*b));
  // The two real moves give two drags, and the release over B lacks the star because A is the
  // pressed widget.
  EXPECT_EQ(g_log, (Log{"A.down1", "A.drag1", "A.drag1", "A.up1"}));
}

TEST_F(PointerRoutingTest, PressOnNothingGoesNowhereAndItsDragsToo) {
  ui().pointerDown(3, {5, 5});
  // A press that found no target isn't adopted by a widget the pointer reaches later.
  ui().pointerMove(3, centre(*a));
  ui().pointerUp(3, centre(*a));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(PointerRoutingTest, WidgetDestroyedWhilePressedIsDroppedSafely) {
  // Taken while A exists; the moves after its destruction still need the point.
  const Vector2 atA = centre(*a);
  ui().pointerDown(1, atA);
  ui().pointerDown(2, centre(*b));
  engine.destroy(*a);
  // The frame lets the destruction take effect before the pointer moves again.
  engine.runFrames(1);
  ui().pointerMove(1, atA + Vector2(20, 0));
  ui().pointerUp(1, atA);
  ui().pointerMove(2, centre(*b) + Vector2(20, 0));
  ui().pointerUp(2, centre(*b));
  EXPECT_EQ(g_log, (Log{"A.down1", "B.down2", "B.drag2", "B.up2*"}));
  EXPECT_EQ(ui().pressTarget(1), nullptr);
}

TEST_F(PointerRoutingTest, ObjectDestroyedInsideItsOwnPressStopsDelivery) {
  GameObject& d = widget("D", {0, 300});
  // The destroyer comes before D's logger, which therefore never hears of the press.
  GameObject& e = uitest::makeWidget(engine, "E", canvas->transform(), {.size = {200, 200}, .position = {0, 300}});
  e.addComponent<SelfDestroyer>();
  e.addComponent<PointerLog>("E");
  const Vector2 at = centre(e);
  ui().pointerDown(1, at);
  ui().pointerMove(1, at + Vector2(5, 5));
  ui().pointerUp(1, at);
  EXPECT_EQ(g_log, (Log{"destroyer.down"}));
  // With E gone, D below is what the next press finds.
  ui().pointerDown(1, centre(d));
  EXPECT_EQ(g_log.back(), "D.down1");
}

TEST_F(PointerRoutingTest, DeactivatedWhilePressedGetsNothingMore) {
  ui().pointerDown(1, centre(*a));
  a->setActive(false);
  ui().pointerMove(1, {0, 0});
  ui().pointerUp(1, {0, 0});
  a->setActive(true);
  // A gets neither an up nor a cancel once it is inactive, and switching it on again doesn't bring
  // the press back.
  EXPECT_EQ(g_log, (Log{"A.down1"}));
}

TEST_F(PointerRoutingTest, TopmostTargetWinsAndNonTargetsLetPressesThrough) {
  GameObject& over = widget("Over", {-300, 0});  // later sibling: drawn on top of A
  ui().pointerDown(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  over.getComponent<Image>()->raycastTarget = false;
  ui().pointerDown(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  // Made a target again, so that in the third round the CanvasGroup alone is what lets the press
  // through to A.
  over.getComponent<Image>()->raycastTarget = true;
  over.addComponent<CanvasGroup>().blocksRaycasts = false;
  ui().pointerDown(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  EXPECT_EQ(g_log, (Log{"Over.down1", "Over.up1*", "A.down1", "A.up1*", "A.down1", "A.up1*"}));
}

TEST_F(PointerRoutingTest, AGraphicWithoutHandlerSwallowsThePress) {
  // Larger than the 1280 × 720 canvas and made after A, so it lies on top everywhere. Its press
  // isn't handed on to A beneath.
  uitest::makeWidget(engine, "blocker", canvas->transform(), {.size = {2000, 2000}});
  ui().pointerDown(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  EXPECT_TRUE(g_log.empty());
}

TEST_F(PointerRoutingTest, HigherSortingOrderCanvasIsHitFirst) {
  Canvas& top = uitest::makeCanvas(engine, 1920, 1080);
  GameObject& cover = widget("Cover", {-300, 0}, &top.transform());
  // Set directly with no frame run before the next press, so the order has to be read when the
  // press is routed.
  top.sortingOrder = -1;  // made later, but sorted below
  ui().pointerDown(1, centre(*a));
  ui().pointerUp(1, centre(*a));
  top.sortingOrder = 5;
  ui().pointerDown(1, centre(cover));
  ui().pointerUp(1, centre(cover));
  EXPECT_EQ(g_log, (Log{"A.down1", "A.up1*", "Cover.down1", "Cover.up1*"}));
}

TEST_F(PointerRoutingTest, PressOnAChildGraphicBubblesToTheHandlerAbove) {
  GameObject& icon = uitest::makeWidget(engine, "icon", a->transform(), {.size = {50, 50}, .position = {60, 60}});
  ui().pointerDown(1, centre(icon));
  ui().pointerUp(1, centre(icon));
  EXPECT_EQ(g_log, (Log{"A.down1", "A.up1*"}));
  // The raycast names the graphic that was hit, here the icon, while the events go to the nearest
  // handler above it. Releasing over the icon counts as over A, hence the star.
  EXPECT_EQ(ui().raycast(centre(icon)), &icon);
}

TEST_F(PointerRoutingTest, CancelReleasesEveryPressWithoutAClick) {
  ui().pointerDown(1, centre(*a));
  ui().pointerDown(0, centre(*b));
  ui().cancelPointers();
  ui().pointerUp(1, centre(*a));  // the real release comes later: nothing left to release
  // Pointer 0 is cancelled before pointer 1 although it was pressed later, and neither entry has
  // the star of a release over its target.
  EXPECT_EQ(g_log, (Log{"A.down1", "B.down0", "B.cancel0", "A.cancel1"}));
}

TEST_F(PointerRoutingTest, ARepeatedPressFinishesTheLostRelease) {
  ui().pointerDown(1, centre(*a));
  ui().pointerDown(1, centre(*b));
  // A's press is ended before B's begins. The pointer is over B by then, so A's release has no
  // star.
  EXPECT_EQ(g_log, (Log{"A.down1", "A.up1", "B.down1"}));
}

TEST_F(PointerRoutingTest, OutOfRangePointerIdsAreIgnored) {
  ui().pointerDown(-1, centre(*a));
  // kMaxPointers is itself the first id past the end; valid ids run from 0 to one below it.
  ui().pointerDown(UiModule::kMaxPointers, centre(*a));
  ui().pointerUp(UiModule::kMaxPointers, centre(*a));
  EXPECT_TRUE(g_log.empty());
}

}  // namespace
