// Pages: built whole and hidden, entrance and exit animations from data, nothing left animating
// once a page hides; the backdrop's fades; the news of pages opening and hiding.
#include <gtest/gtest.h>

#include "platform/app/EngineModules.h"
#include "platform/core/Engine.h"
#include "platform/time/Tween.h"
#include "platform/ui/Page.h"
#include "platform/ui/PageEvents.h"
#include "support/UiTestScene.h"

using namespace platform;

namespace {

// Counts its awake calls, to show when a subtree wakes and that it does so once.
struct Woken : Component {
  int awakes = 0;
  void awake() override { ++awakes; }
};

// A page with a panel, a button and a pulsing heart, built inside one beginBuild/endBuild pair and
// left hidden. Panel and button enter one after the other, so a test can stop at a time when one
// is moving and the other still waits.
struct PageWorld {
  EngineWithModules engine;
  Page* page = nullptr;
  GameObject* panel = nullptr;
  GameObject* okBtn = nullptr;
  GameObject* heart = nullptr;
  Woken* rootProbe = nullptr;
  Woken* childProbe = nullptr;
  // Raised by the button's entrance alone, 1.2 s after opening (0.8 s delay plus 0.4 s run).
  int completions = 0;

  PageWorld() {
    Canvas& canvas = uitest::makeCanvas(engine, 1280, 720);
    engine.beginBuild();
    GameObject& root = uitest::makeWidget(engine, "ResultPage", canvas.transform(), {.size = {1280, 720}}, false);
    rootProbe = &root.addComponent<Woken>();
    page = &root.addComponent<Page>();
    // The position and scale given here are the rest values. An entrance names only where it
    // starts and ends at these, so the panel comes to stand at y = 50.
    panel = &uitest::makeWidget(engine, "popUp", root.transform(), {.size = {600, 400}, .position = {0, 50}});
    okBtn = &uitest::makeWidget(engine, "okBtn", panel->transform(), {.size = {200, 80}});
    heart = &uitest::makeWidget(engine, "Heart", panel->transform(), {.size = {60, 60}});
    childProbe = &okBtn->addComponent<Woken>();
    // Waits 0.4 s at y = −1000, then runs until 0.9 s. Only y is animated.
    page->addEntrance({.target = panel,
                       .from = Vector3(0, -1000, 0),
                       .axes = kAxisY,
                       .time = 0.5f,
                       .delay = 0.4f,
                       .ease = Ease::Spring});
    page->addEntrance({.target = okBtn,
                       .property = PageProperty::Scale,
                       .from = Vector3(0, 0, 0),
                       .axes = kAxisX | kAxisY,
                       .time = 0.4f,
                       .delay = 0.8f,
                       .ease = Ease::Spring,
                       .onComplete = [this] { ++completions; }});
    // A pingPong of −1 repeats without end, so this entrance never completes and only hiding or
    // closing the page stops it.
    page->addEntrance({.target = heart,
                       .property = PageProperty::Scale,
                       .from = Vector3(0.9f, 0.9f, 1),
                       .axes = kAxisX | kAxisY,
                       .time = 0.5f,
                       .pingPong = -1});
    page->addExit(
        {.target = panel, .to = Vector3(0, -1000, 0), .axes = kAxisY, .time = 0.5f, .ease = Ease::EaseInBack});
    engine.endBuild();
  }
  // Counts the active tweens of the whole engine, not just the page's. Each animated axis is a
  // tween of its own.
  [[nodiscard]] std::size_t tweens() { return engine.module<TweenModule>().activeCount(); }
  // Turns seconds into frames at 60 a second. Adding a half before the cast rounds to the nearest
  // frame, so a product a hair below a whole number doesn't lose one.
  void seconds(float s) { engine.runFrames(static_cast<int>(s * 60.0f + 0.5f)); }
};

TEST(PageTest, StartsHiddenWithItsWholeSubtreeAwake) {
  PageWorld w;
  // The awake counts below are read while the page is inactive; a subtree that waited for its
  // first opening would still show 0 here.
  EXPECT_FALSE(w.page->gameObject().activeSelf());
  EXPECT_EQ(w.rootProbe->awakes, 1);   // static instances are set at creation
  EXPECT_EQ(w.childProbe->awakes, 1);  // first opening wakes nothing more
  w.page->open();
  EXPECT_EQ(w.childProbe->awakes, 1);
}

// A set-up step of the build that made the page (a manager showing its mode's overlay at
// creation) opens it; hiding it again in that build wins as usual.
struct OpensAtCreation : Component {
  Ref<Page> page;
  bool hideAgain = false;
  void awake() override {
    page->open();
    if (hideAgain) page->hide();
  }
};

TEST(PageTest, OpenedAtCreationItStaysShownUnlessHiddenAgain) {
  for (const bool hideAgain : {false, true}) {
    EngineWithModules engine;
    Canvas& canvas = uitest::makeCanvas(engine, 1280, 720);
    engine.beginBuild();
    GameObject& root = uitest::makeWidget(engine, "Overlay", canvas.transform(), {.size = {1280, 720}}, false);
    auto& page = root.addComponent<Page>();
    auto& opener = engine.createObject("Manager").addComponent<OpensAtCreation>();
    // Both fields must be set before endBuild, because awake reads them and the build holds awake
    // back until then.
    opener.page = &page;
    opener.hideAgain = hideAgain;
    engine.endBuild();
    // Frames run after the build so that a page hidden late, and not just within endBuild, would
    // be noticed.
    engine.runFrames(2);
    EXPECT_EQ(root.activeSelf(), !hideAgain);
    EXPECT_EQ(page.isOpen(), !hideAgain);
  }
}

TEST(PageTest, EntranceRunsFromItsDataToTheRestValues) {
  PageWorld w;
  // Moves the root off its place to show that open() puts it back to zero.
  w.page->gameObject().transform().setLocalPosition({5, 5, 0});
  w.page->open();
  EXPECT_EQ(w.page->gameObject().transform().localPosition(), Vector3::zero());
  // Start values show during the delays; other axes sit at rest.
  EXPECT_FLOAT_EQ(w.panel->transform().localPosition().y, -1000.0f);
  // Scale starts at 0 in x and y only; z is not among the entrance's axes and stays at 1.
  EXPECT_FLOAT_EQ(w.okBtn->transform().localScale().x, 0.0f);
  EXPECT_FLOAT_EQ(w.okBtn->transform().localScale().z, 1.0f);
  // At 0.6 s the panel is 0.2 s into its run, which began at 0.4 s.
  w.seconds(0.6f);
  EXPECT_GT(w.panel->transform().localPosition().y, -1000.0f);
  EXPECT_FLOAT_EQ(w.okBtn->transform().localScale().y, 0.0f);  // still waiting out 0.8 s
  // 1.6 s in all, past the button's end at 1.2 s. The comparisons are exact, so the spring must
  // finish on the rest value itself and not merely close to it.
  w.seconds(1.0f);
  EXPECT_EQ(w.panel->transform().localPosition(), Vector3(0, 50, 0));
  EXPECT_EQ(w.okBtn->transform().localScale(), Vector3::one());
  EXPECT_EQ(w.completions, 1);
  EXPECT_EQ(w.tweens(), 2u);  // the heart pulses in x and y for as long as the page shows
}

TEST(PageTest, OpeningStopsTheObjectsOwnTweensFirst) {
  PageWorld w;
  // A ten-second tween on x, an axis the entrance doesn't touch. If it survived the opening, x
  // would be off its rest value after two seconds.
  Tween::moveLocalX(*w.panel, 400.0f, 10.0f);
  w.page->open();
  w.seconds(2.0f);
  EXPECT_FLOAT_EQ(w.panel->transform().localPosition().x, 0.0f);
}

TEST(PageTest, CloseRunsTheExitThenHidesWithNoTweenLeft) {
  PageWorld w;
  int closed = 0;
  w.page->onClosed.addListener([&] { ++closed; });
  w.page->open();
  // Half a second in, the panel is moving and the button still waits out its delay, so the close
  // has to stop both running and pending tweens.
  w.seconds(0.5f);
  w.page->close();
  EXPECT_TRUE(w.page->isClosing());
  // The exit lasts 0.5 s: after 0.3 s the page must still show, after 0.6 s it must be hidden.
  w.seconds(0.3f);
  EXPECT_TRUE(w.page->gameObject().activeSelf());
  EXPECT_LT(w.panel->transform().localPosition().y, 50.0f);
  w.seconds(0.3f);
  EXPECT_FALSE(w.page->gameObject().activeSelf());
  EXPECT_EQ(w.tweens(), 0u);
  EXPECT_EQ(closed, 1);
  // Tweens dropped by the close don't call their onComplete.
  EXPECT_EQ(w.completions, 0);  // the button never finished growing
}

TEST(PageTest, HidingMidEntranceOrReopeningMidExitLeavesNothingBehind) {
  PageWorld w;
  w.page->open();
  w.seconds(0.2f);
  // Unlike close(), hide() plays no exit: the tweens are gone as soon as it returns, with no frame
  // in between.
  w.page->hide();
  EXPECT_EQ(w.tweens(), 0u);

  w.page->open();
  w.seconds(2.0f);
  w.page->close();
  w.seconds(0.1f);
  w.page->open();  // changes its mind: the exit stops, the entrance plays again
  w.seconds(2.0f);
  EXPECT_TRUE(w.page->isOpen());
  // The panel must return to its built position. Had the reopening taken the place reached in
  // mid-exit as the rest value, it would end elsewhere.
  EXPECT_EQ(w.panel->transform().localPosition(), Vector3(0, 50, 0));
}

// A popup over the canvas with a dimmed backdrop covering it (alpha 0.6).
struct DimmedPopup {
  // The members initialise in the order they are declared and each one uses those above it, so
  // this order must be kept.
  EngineWithModules engine;
  Canvas& canvas = uitest::makeCanvas(engine, 1280, 720);
  GameObject& root = uitest::makeWidget(engine, "Pop", canvas.transform(), {.size = {1280, 720}}, false);
  Page& page = root.addComponent<Page>();
  GameObject& dim = uitest::makeWidget(engine, "Backdrop", root.transform(), {.size = {1280, 720}});
  Image& face = *dim.getComponent<Image>();
  // The alpha set here is the rest value that fades have to end on.
  DimmedPopup() { face.setColor(Color(0, 0, 0, 0.6f)); }
};

TEST(PageTest, AlphaEntranceFadesTheObjectsOwnColour) {
  DimmedPopup w;
  GameObject& text = uitest::makeWidget(w.engine, "Child", w.dim.transform(), {.size = {10, 10}});
  // The child has an alpha of its own, to show that the fade changes only the target's colour and
  // doesn't pass down.
  text.getComponent<Image>()->setColor(Color(1, 1, 1, 0.5f));
  w.page.addEntrance({.target = &w.dim, .property = PageProperty::Alpha, .from = Vector3(0, 0, 0), .time = 0.25f});
  w.page.open();
  EXPECT_FLOAT_EQ(w.face.color().a, 0.0f);
  w.engine.runFrames(30);
  EXPECT_FLOAT_EQ(w.face.color().a, 0.6f);
  EXPECT_FLOAT_EQ(text.getComponent<Image>()->color().a, 0.5f);
}

TEST(PageTest, TheBackdropFadesInWithTheEntranceAndOutOverTheExit) {
  DimmedPopup w;
  GameObject& card = uitest::makeWidget(w.engine, "Card", w.root.transform(), {.size = {400, 200}});
  w.page.setBackdrop(w.dim, 0.25f);
  // The exit names only the card. The backdrop's fade out takes its length from this exit, 0.5 s,
  // not from its own 0.25 s fade in.
  w.page.addExit({.target = &card, .to = Vector3(0, -1000, 0), .axes = kAxisY, .time = 0.5f});
  EXPECT_EQ(w.page.backdrop(), &w.dim);

  for (int round = 0; round < 2; ++round) {  // a second opening fades in from clear again
    w.page.open();
    EXPECT_FLOAT_EQ(w.face.color().a, 0.0f) << round;
    w.engine.runFrames(30);
    EXPECT_FLOAT_EQ(w.face.color().a, 0.6f) << round;
    EXPECT_TRUE(w.page.close());
    // 15 of the exit's 30 frames: an even fade from 0.6 would be near 0.3, and the bounds below
    // leave room around that.
    w.engine.runFrames(15);  // halfway through the exit
    EXPECT_GT(w.face.color().a, 0.15f) << round;
    EXPECT_LT(w.face.color().a, 0.45f) << round;
    w.engine.runFrames(20);
    EXPECT_FALSE(w.root.activeSelf()) << round;
  }

  // With no fade of its own the backdrop is left to the page's tweens.
  Page& other =
      uitest::makeWidget(w.engine, "Other", w.canvas.transform(), {.size = {1280, 720}}, false).addComponent<Page>();
  // A fade time of 0 must add no entrance step, or the page would animate the backdrop twice over.
  other.setBackdrop(uitest::makeWidget(w.engine, "BG", other.transform(), {.size = {1280, 720}}), 0.0f);
  EXPECT_TRUE(other.entrance().empty());
}

TEST(PageTest, PageNewsTellEveryOpeningAndHiding) {
  EngineWithModules engine;
  Canvas& canvas = uitest::makeCanvas(engine, 1280, 720);
  std::vector<std::string> news;
  PageEvents& pages = PageEvents::of(engine);
  // Listening starts before the build, so news sent while the pages are created would be caught
  // too.
  pages.opened.addListener([&](Page& p) { news.push_back("opened " + p.gameObject().name()); });
  pages.closed.addListener([&](Page& p) { news.push_back("closed " + p.gameObject().name()); });

  engine.beginBuild();
  Page& popup =
      uitest::makeWidget(engine, "Popup", canvas.transform(), {.size = {1280, 720}}, false).addComponent<Page>();
  Page& screen =
      uitest::makeWidget(engine, "Screen", canvas.transform(), {.size = {1280, 720}}, false).addComponent<Page>();
  // Has to be set before endBuild, which would otherwise hide this page like the popup.
  screen.startsShown = true;
  engine.endBuild();
  engine.runFrames(1);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_TRUE(screen.gameObject().activeSelf()) << "the scene's own screen stays shown";
  EXPECT_TRUE(news.empty()) << "hidden at creation or never opened: no news";

  popup.open();
  popup.open();  // told again: a stack skips what it holds on top already
  popup.hide();
  // The page is hidden already, so this adds no news: opened is sent for every open() call, closed
  // only when a page really goes away.
  popup.hide();
  screen.open();
  screen.gameObject().setActive(false);  // hidden with its object
  EXPECT_EQ(news, (std::vector<std::string>{"opened Popup", "opened Popup", "closed Popup", "opened Screen",
                                            "closed Screen"}));
}

TEST(PageTest, ACloseRequestFromACoveredPageIsRefusedButTheGameCanStillHideIt) {
  PageWorld w;
  w.page->open();
  PageEvents& pages = PageEvents::of(w.engine);
  // Reports this one page as covered, whatever else is on the canvas.
  pages.isCovered = [&w](const Page& p) { return &p == w.page; };
  // close() returns whether it began a close. A covered page refuses it, both here and through
  // closeObject, while hide() below doesn't ask isCovered.
  EXPECT_FALSE(w.page->close());
  EXPECT_FALSE(Page::closeObject(&w.page->gameObject(), true));
  EXPECT_TRUE(w.page->isOpen());
  w.page->hide();
  EXPECT_FALSE(w.page->gameObject().activeSelf());
  // Without a predicate no page counts as covered, so closing works again.
  pages.isCovered = nullptr;
  w.page->open();
  EXPECT_TRUE(w.page->close());
  EXPECT_FALSE(w.page->close()) << "closing already";
}

}  // namespace
