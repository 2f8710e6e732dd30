// The popup stack: pages on it by their back answer, the back key's guard, a reset on every
// scene load.
#include <gtest/gtest.h>

#include <memory>

#include "menu/BackButton.h"
#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Page.h"
#include "platform/ui/UiModule.h"

using platform::GameObject;
using platform::Page;

namespace {

// A popup page whose back answer is its close; `closes` counts the times it really closed.
struct Popup {
  Page* page = nullptr;
  GameObject* object = nullptr;
  int closes = 0;
  void make(platform::Engine& e, const char* name) {
    object = &e.createObject(name);
    page = &object->addComponent<Page>();
    // The closure keeps this object's address, so a Popup must stay where it is after make;
    // StackWorld holds both as members for that reason.
    page->onBack = [this] { close(); };
  }
  void open() { page->open(); }
  void close() {
    // Page::close returns false when the close is refused, as for a page under the top one, so a
    // refused attempt is not counted.
    if (page->close()) ++closes;
  }
};

struct StackWorld {
  platform::EngineWithModules engine;
  // Stays null until the constructor body runs; the engine owns the component.
  BackButton* stack = nullptr;
  Popup settings, skins;
  StackWorld() {
    engine.scenes().add("A", [this](platform::Engine& e) {
      settings.make(e, "settingsPage");
      skins.make(e, "upgradePage");
    });
    engine.scenes().add("B", [](platform::Engine&) {});
    // The stack is made before scene A is loaded, so it has to survive that load as well as the
    // later ones.
    stack = &engine.createObject("BackButton").addComponent<BackButton>();
    engine.scenes().loadImmediate("A");
  }
  // Sixty frames make a second. The added half rounds to the nearest frame: 0.3 s gives 18.5, cut
  // to 18, even if the product falls just under 18.
  void seconds(float s) { engine.runFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(BackButtonTest, OpeningAndClosingLeavesAnEmptyStack) {
  StackWorld w;
  w.settings.open();
  w.settings.open();  // already on top: pushed once
  EXPECT_EQ(BackButton::CurrentlyOpenedPopups->size(), 1u);
  EXPECT_EQ(BackButton::CurrentPopup.get(), w.settings.object);
  w.settings.close();
  EXPECT_EQ(w.settings.closes, 1);
  EXPECT_TRUE(BackButton::CurrentlyOpenedPopups->empty());
  EXPECT_EQ(BackButton::CurrentPopup.get(), nullptr);
  EXPECT_EQ(BackButton::CloseCurrentPopupEvent->listenerCount(), 0u);
}

TEST(BackButtonTest, OnlyTheTopPopupCloses) {
  StackWorld w;
  w.skins.open();
  w.settings.open();
  w.skins.close();  // not on top: refused
  EXPECT_EQ(w.skins.closes, 0);
  // Longer than the half second during which the back key is ignored after a push; without it the
  // next back would do nothing.
  w.seconds(0.6f);
  w.engine.module<platform::UiModule>().back();  // closes the top one only
  EXPECT_EQ(w.settings.closes, 1);
  EXPECT_EQ(w.skins.closes, 0);
  EXPECT_EQ(BackButton::CurrentPopup.get(), w.skins.object);
  // No wait is needed here: closing a popup is not a push and does not restart the guard.
  w.engine.module<platform::UiModule>().back();
  EXPECT_EQ(w.skins.closes, 1);
}

// The times add up on purpose. At the second check 0.6 s have passed since the first push but only
// 0.3 s since the second, so the key is still refused; 0.3 s later the second push is 0.6 s old
// and the key works.
TEST(BackButtonTest, TheBackKeyWaitsHalfASecondAfterEveryPush) {
  StackWorld w;
  auto& ui = w.engine.module<platform::UiModule>();
  w.skins.open();
  EXPECT_FALSE(w.stack->SetBackClick());
  w.seconds(0.3f);
  w.settings.open();  // a second push restarts the wait
  w.seconds(0.3f);
  EXPECT_FALSE(w.stack->SetBackClick());
  // Goes through the real back path too, to show that the guard blocks the key and not just the
  // query.
  ui.back();
  EXPECT_EQ(w.settings.closes, 0);
  w.seconds(0.3f);
  EXPECT_TRUE(w.stack->SetBackClick());
  ui.back();
  EXPECT_EQ(w.settings.closes, 1);
}

TEST(BackButtonTest, ASceneLoadEmptiesTheStackAndTheStackSurvives) {
  StackWorld w;
  w.skins.open();  // left pushed when its scene goes away
  w.engine.scenes().load("B");
  // The requested load is carried out while frames run, so the checks have to come after some.
  w.seconds(0.1f);
  EXPECT_EQ(BackButton::Instance(), w.stack);
  EXPECT_TRUE(BackButton::CurrentlyOpenedPopups->empty());
  EXPECT_EQ(BackButton::CurrentPopup.get(), nullptr);
  EXPECT_EQ(BackButton::CloseCurrentPopupEvent->listenerCount(), 0u);
  // Only 0.1 s have passed since the push, well inside the half second, so a true answer means the
  // scene load ended the wait as well.
  EXPECT_TRUE(w.stack->SetBackClick());
  // A second stack object made by another scene removes itself.
  w.engine.createObject("BackButton").addComponent<BackButton>();
  // The newcomer is removed as frames run; counting straight away could still find two.
  w.seconds(0.1f);
  std::vector<BackButton*> all;
  w.engine.findObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u);
}

TEST(BackButtonTest, TheBackKeyWithNoPopupOpenRaisesItsOwnEvent) {
  StackWorld w;
  auto& ui = w.engine.module<platform::UiModule>();
  int nothingOpen = 0;
  // The event is static, yet its listeners last only until the next scene load. The closure refers
  // to a local counter, so it must not be raised after this test ends.
  BackButton::NothingToCloseEvent->addListener([&] { ++nothingOpen; });
  ui.back();
  EXPECT_EQ(nothingOpen, 1);
  w.skins.open();
  w.seconds(0.6f);
  ui.back();  // closes the skin page instead
  EXPECT_EQ(w.skins.closes, 1);
  EXPECT_EQ(nothingOpen, 1);
  w.engine.scenes().load("B");
  w.seconds(0.1f);
  ui.back();
  EXPECT_EQ(nothingOpen, 1) << "its listeners go with the scene";
}

TEST(BackButtonTest, APopupTheGameHidesLeavesTheStackWhereverItStands) {
  StackWorld w;
  w.skins.open();
  w.settings.open();
  // hide works where close would be refused: the page leaves from the middle of the stack and
  // takes its handler with it, so one entry and one listener remain.
  w.skins.page->hide();  // hidden under the settings page
  ASSERT_EQ(BackButton::CurrentlyOpenedPopups->size(), 1u);
  EXPECT_EQ(BackButton::CurrentPopup.get(), w.settings.object);
  EXPECT_EQ(BackButton::CloseCurrentPopupEvent->listenerCount(), 1u);
  w.seconds(0.6f);
  w.engine.module<platform::UiModule>().back();
  EXPECT_EQ(w.settings.closes, 1);
  EXPECT_EQ(w.skins.closes, 0) << "no longer asked to close";
  EXPECT_TRUE(BackButton::CurrentlyOpenedPopups->empty());
}

TEST(BackButtonTest, APageWithoutABackAnswerStaysOffTheStack) {
  StackWorld w;
  int nothingOpen = 0;
  BackButton::NothingToCloseEvent->addListener([&] { ++nothingOpen; });
  GameObject& overlay = w.engine.createObject("ResultPage");
  // No onBack is set, and that alone keeps this page off the stack.
  Page& page = overlay.addComponent<Page>();
  page.open();
  EXPECT_TRUE(BackButton::CurrentlyOpenedPopups->empty());
  EXPECT_TRUE(w.stack->SetBackClick()) << "no push, no wait";
  w.engine.module<platform::UiModule>().back();
  EXPECT_EQ(nothingOpen, 1);
  EXPECT_TRUE(page.isOpen());
  // Over a popup it closes freely: the stack refuses only the pages it holds.
  w.skins.open();
  EXPECT_TRUE(page.close());
  EXPECT_EQ(BackButton::CurrentPopup.get(), w.skins.object);
}

TEST(BackButtonTest, APopupOpenedAgainUnderTheTopIsPushedAgainWithOneHandler) {
  StackWorld w;
  w.skins.open();
  w.settings.open();
  w.skins.open();  // brought back over the settings page
  // The entries are skins, settings, skins: three pushes but two different pages. The handler
  // count stays at two, or one back press would ask the skin page to close twice.
  EXPECT_EQ(BackButton::CurrentlyOpenedPopups->size(), 3u);
  EXPECT_EQ(BackButton::CloseCurrentPopupEvent->listenerCount(), 2u);
  w.seconds(0.6f);
  w.engine.module<platform::UiModule>().back();
  EXPECT_EQ(w.skins.closes, 1);
  EXPECT_EQ(w.settings.closes, 0);
  // Closing the skin page drops both of its entries, the top one and the one at the bottom, so the
  // settings page is all that is left.
  EXPECT_EQ(BackButton::CurrentPopup.get(), w.settings.object) << "the hidden page keeps no entry";
  w.engine.module<platform::UiModule>().back();
  EXPECT_EQ(w.settings.closes, 1);
  EXPECT_TRUE(BackButton::CurrentlyOpenedPopups->empty());
}

}  // namespace
