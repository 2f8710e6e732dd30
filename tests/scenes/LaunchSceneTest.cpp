// The launch screen against a real promotion server on 127.0.0.1: what the document's entries
// make of the panel, the advert manager and the mini-advert buttons, and that every failure,
// a server that never answers included, leads on to the next scene.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/Analytics.h"
#include "platform/core/Log.h"
#include "platform/device/UrlOpener.h"
#include "platform/net/Http.h"
#include "platform/net/ServerSettings.h"
#include "platform/notify/Notifications.h"
#include "platform/render/Png.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Time.h"
#include "platform/time/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/LaunchScene.h"
#include "scenes/Scenes.h"
#include "services/AdManager.h"
#include "services/NotificationManager.h"
#include "services/PromoApp.h"
#include "services/XMLMenu.h"
#include "support/LoopbackServer.h"
#include "support/TapKit.h"

using platform::GameObject;
using platform::HttpModule;

namespace {

constexpr const char* kNext = "Next";  // build index 1 in these tests

// The 13 children of an entry, by position.
struct Entry {
  // What the positions feed, counted from 0: 0 and 1 are the large button's address and picture, 2
  // the panel switch, 3 and 4 the rating count and text, 5 and 6 Adsinpagesnum and miniadnum. From
  // 7 on come three pairs of link and picture for the mini-adverts. Picture addresses without a
  // host are taken relative to the document.
  std::vector<std::string> children{"https://first.example/app",
                                    "pics/promo.png",
                                    "1",
                                    "4",
                                    "First",
                                    "0",
                                    "0",
                                    "https://first.example/m1",
                                    "pics/mini1.png",
                                    "https://first.example/m2",
                                    "pics/mini2.png",
                                    "https://first.example/m3",
                                    "pics/mini3.png"};
  // Puts a comment node before the first child, which counts as a position and so moves the
  // children one place on.
  bool leadingComment = false;
};

// Builds the document from the entries. The tags c0 to c12 are mere fillers, since the position
// decides and not the name. Texts go in unescaped, so they must not hold an ampersand or a
// less-than sign.
std::string document(const std::vector<Entry>& entries) {
  std::string xml = "<?xml version=\"1.0\"?>\n<apps>\n";
  for (const Entry& e : entries) {
    xml += "  <app>";
    if (e.leadingComment) xml += "<!-- a note -->";
    for (std::size_t i = 0; i < e.children.size(); ++i)
      xml += "<c" + std::to_string(i) + ">" + e.children[i] + "</c" + std::to_string(i) + ">";
    xml += "</app>\n";
  }
  return xml + "</apps>\n";
}

// The developer log while it lives.
std::vector<std::string> g_logged;
// The sink is a lambda without captures, so the lines go to a global list; one capture at a time,
// as a second would clear the list of the first. It cannot be copied, because the destructor of a
// copy would take the sink away early.
struct LogCapture {
  LogCapture() {
    g_logged.clear();
    platform::setLogSink([](platform::LogLevel, const char* message) { g_logged.emplace_back(message); });
  }
  ~LogCapture() { platform::setLogSink(nullptr); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  [[nodiscard]] static std::vector<std::string> linesWith(std::string_view part) {
    std::vector<std::string> out;
    for (const std::string& line : g_logged)
      if (line.find(part) != std::string::npos) out.push_back(line);
    return out;
  }
};

// A 1024 x 1024 PNG of a few kilobytes, as a flat-coloured picture compresses.
std::string bigPng() {
  auto t = platform::Texture::create(1024, 1024);
  t->fill(platform::Color::rgb8(30, 120, 200, 255));
  std::vector<std::uint8_t> png;
  // EXPECT and not ASSERT, as a fatal assertion can only be used in a function that returns void.
  EXPECT_TRUE(platform::encodePng(*t, png));
  return {png.begin(), png.end()};
}

class LaunchSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Takes out the process-wide notification and analytics services and keeps them, so that what
    // a launch schedules or switches on does not carry over to other tests; TearDown moves them
    // back.
    previousNotifications = platform::setNotifications(nullptr);
    previousAnalytics = platform::setAnalytics(nullptr);
    auto& r = server.routes();
    // Serves the promotion pictures from the source tree under /pics. A name that is not in that
    // folder gets a 404, which the tests of failed pictures use.
    r.set_mount_point("/pics", std::string(TWISTREL_SOURCE_DIR) + "/assets/promo");
    // Answers with whatever text and status the test has set at the time of the request, and
    // counts the requests so that the offline test can show there were none.
    r.Get("/Apps.xml", [this](const httplib::Request&, httplib::Response& res) {
      ++documentRequests;
      res.status = documentStatus;
      res.set_content(served, "application/xml");
    });
    // The transfer succeeds with status 200 and a picture type, so this one fails at decoding and
    // not at the download.
    r.Get("/bad/junk.png",
          [](const httplib::Request&, httplib::Response& res) { res.set_content("not a picture", "image/png"); });
    r.Get("/bad/huge.png", [](const httplib::Request&, httplib::Response& res) {
      // A valid PNG header that claims 4000 x 4000 pixels.
      const unsigned char head[] = {0x89, 'P',  'N',  'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0,
                                    0,    0x0F, 0xA0, 0,   0,    0x0F, 0xA0, 8,    6, 0, 0, 0,  0,   0,   0,   0};
      // The length is given because the bytes contain zeros, at the first of which a string made
      // from the pointer alone would end.
      res.set_content(std::string(reinterpret_cast<const char*>(head), sizeof head), "image/png");
    });
    server.start();
    // The order of these two lines matters: the launch scene gets index 0 and the next scene index
    // 1, which is where the launch screen goes when it is done.
    engine.scenes().add(kLaunchSceneName, buildLaunchScene);
    engine.scenes().add(kNext, [](platform::Engine& e) { e.createObject("NextScene"); });
  }
  void TearDown() override {
    platform::setServerSettings({});
    platform::setAnalytics(std::move(previousAnalytics));
    platform::setNotifications(std::move(previousNotifications));
  }

  // Loads the launch screen with the promotion document at `url` (empty: offline).
  void launch(const std::string& url) {
    // Set before the scene loads, since the launch screen takes the address of its document from
    // these settings.
    platform::setServerSettings({.promoUrl = url});
    ASSERT_TRUE(engine.scenes().loadImmediate(kLaunchSceneName));
  }
  void launchServing(const std::string& xml) {
    // The text is stored before the load, so it is in place when the request comes in.
    served = xml;
    launch(server.url("/Apps.xml"));
  }

  // 60 fps frames, a millisecond apart, until `done` or `wallSeconds` have passed.
  template <class F>
  bool until(F&& done, double wallSeconds = 5.0) {
    nettest::pumpUntil(engine, done, wallSeconds);
    return done();
  }
  bool left() { return engine.scenes().activeSceneName() == kNext; }
  bool shown(const char* name) const { return tapkit::shown(engine, name) != nullptr; }
  XMLMenu& menu() const { return *tapkit::any(engine, "XMLMenu")->getComponent<XMLMenu>(); }
  AdManager& ads() const { return *AdManager::_instance; }
  // Takes 0, 1 or 2; a higher number would also give the third button.
  PromoApp& mini(int i) const {
    const platform::Ref<GameObject>& b = i == 0   ? ads().MiniadButton1
                                         : i == 1 ? ads().MiniadButton2
                                                  : ads().MiniadButton3;
    return *b->getComponent<PromoApp>();
  }
  // A button whose picture failed has an image without a sprite, so both are tested before the
  // texture is reached.
  static bool hasPicture(const PromoApp& p) { return p._image && p._image->sprite != nullptr; }
  static const platform::Texture* texture(const PromoApp& p) {
    return hasPicture(p) ? p._image->sprite->texture.get() : nullptr;
  }
  std::vector<PromoApp*> promoButtons() const {
    std::vector<PromoApp*> out;
    for (platform::Transform* t : menu()._parent->children())
      out.push_back(t->gameObject().getComponentInChildren<PromoApp>(true));
    return out;
  }
  // Pixel bytes of the pictures every promotion button in the run shows, each texture once.
  std::size_t shownPictureBytes() const {
    // Buttons may share one texture. Counting each texture once gives the memory really held,
    // which the tests compare with the menu's own pictureBytes.
    std::set<const platform::Texture*> seen;
    std::size_t bytes = 0;
    engine.forEachObject([&](GameObject& o) {
      const PromoApp* p = o.getComponent<PromoApp>();
      // The insert reports true only the first time a texture is met, so its bytes are added once.
      if (const platform::Texture* t = p ? texture(*p) : nullptr; t && seen.insert(t).second)
        bytes += t->pixels().size();
    });
    return bytes;
  }
  // The size `p` draws its picture at, in screen pixels.
  static platform::Vector2 drawnBox(const PromoApp& p) {
    const auto& rect = *p._image->gameObject().getComponent<platform::RectTransform>();
    // The rectangle is in canvas units; the canvas scale turns it into screen pixels, the unit in
    // which the pictures' sizes are checked.
    return rect.size() * rect.canvas()->scaleFactor();
  }

  // Game seconds from the panel showing to the first frame where `done` holds.
  template <class F>
  double secondsFromPanel(F&& done) {
    // Measures game time, which advances a sixtieth of a second per frame, and not the much
    // shorter real time the pump takes. The 20 seconds are a real-time limit on the wait.
    EXPECT_TRUE(until([&] { return shown("_menuadd"); }));
    const double t0 = platform::Time::timeAsDouble();
    EXPECT_TRUE(until(done, 20.0));
    return platform::Time::timeAsDouble() - t0;
  }

  std::unique_ptr<platform::NotificationService> previousNotifications;
  std::unique_ptr<platform::AnalyticsService> previousAnalytics;
  GameEngine engine;
  nettest::LoopbackServer server;
  std::string served;
  int documentStatus = 200;
  int documentRequests = 0;
};

TEST_F(LaunchSceneTest, TwoEntriesMakeTwoPromoButtonsAndTheSecondEntrysValuesWin) {
  // Differs from the first entry in every value but the large picture and the middle mini picture,
  // so that each assertion can tell which entry was applied last. "abc" stands where a number is
  // expected.
  Entry second;
  second.children = {"market://details?id=com.second.game",
                     "pics/promo.png",
                     "1",
                     "abc",
                     "Second",
                     "1",
                     "1",
                     "https://second.example/m1",
                     "pics/mini3.png",
                     "https://second.example/m2",
                     "pics/mini2.png",
                     "https://second.example/m3",
                     "pics/mini1.png"};
  launchServing(document({Entry{}, second}));
  // Counted right after the load, before a frame has run and any entry has been applied. Comparing
  // with these numbers at the end shows whether the two rounds of setting up have left additional
  // handlers behind.
  std::size_t handlers[3];
  for (int i = 0; i < 3; ++i)
    handlers[i] = mini(i).gameObject().getComponent<platform::Button>()->onClick.listenerCount();
  ASSERT_TRUE(until([&] { return menu().finished(); }));

  std::vector<PromoApp*> promos;
  for (platform::Transform* t : menu()._parent->children())
    promos.push_back(t->gameObject().getComponentInChildren<PromoApp>(true));
  ASSERT_EQ(promos.size(), 2u);
  EXPECT_EQ(promos[0]->_url, "https://first.example/app");
  EXPECT_EQ(promos[1]->_url, "market://details?id=com.second.game");
  EXPECT_TRUE(hasPicture(*promos[0]) && hasPicture(*promos[1]));
  EXPECT_EQ(promos[1]->_image->sprite->pixelRect(), (platform::RectI{0, 0, 480, 270}));

  EXPECT_EQ(ads().Ratelvlnum, 0) << "\"abc\" is not a decimal integer";
  EXPECT_EQ(ads().Ratetext, "Second");
  EXPECT_EQ(ads().Adsinpagesnum, "1");
  EXPECT_EQ(ads().miniadnum, "1");
  for (int i = 0; i < 3; ++i) {
    const std::string latest = "https://second.example/m" + std::to_string(i + 1);
    EXPECT_EQ(mini(i)._url, latest);
    EXPECT_TRUE(hasPicture(mini(i)));
    auto* b = mini(i).gameObject().getComponent<platform::Button>();
    EXPECT_EQ(b->onClick.listenerCount(), handlers[i]) << "set up twice, still one handler";
    // The record of opened addresses keeps growing during the test, so its length is noted and
    // just the part after it is compared. Exactly one new address means that one handler ran once,
    // with the link of the second entry.
    const std::size_t before = platform::UrlOpener::recorded().size();
    b->onClick.invoke();
    EXPECT_EQ(std::vector<std::string>(platform::UrlOpener::recorded().begin() + static_cast<std::ptrdiff_t>(before),
                                       platform::UrlOpener::recorded().end()),
              std::vector<std::string>{latest})
        << "one press, one opening";
  }
  // A press on the large promo button opens its own address.
  const std::size_t before = platform::UrlOpener::recorded().size();
  promos[1]->gameObject().getComponent<platform::Button>()->onClick.invoke();
  ASSERT_EQ(platform::UrlOpener::recorded().size(), before + 1);
  EXPECT_EQ(platform::UrlOpener::recorded().back(), "market://details?id=com.second.game");
  // Pressing a promotion button opens an address but does not itself leave the launch screen.
  EXPECT_FALSE(left()) << "a filled panel waits for its close button";
}

TEST_F(LaunchSceneTest, TheCloseButtonComesFiveSecondsAfterThePanelAndLeadsOn) {
  launchServing(document({Entry{}}));
  EXPECT_TRUE(shown("loadingIndicator"));
  EXPECT_FALSE(shown("_closemenuadbutton"));
  const double appeared = secondsFromPanel([&] { return shown("_closemenuadbutton"); });
  // The panel and the button are noticed on frame ends, so the five seconds are allowed half a
  // frame less and three and a half frames more: about 4.99 to 5.06 seconds.
  EXPECT_GE(appeared, 5.0 - 0.5 / 60.0);
  EXPECT_LE(appeared, 5.0 + 3.5 / 60.0);
  EXPECT_FALSE(shown("loadingIndicator"));
  // The button is tapped once its animation has come to rest.
  until([&] { return !platform::Tween::isTweening(*tapkit::any(engine, "_closemenuadbutton")); }, 2.0);
  ASSERT_TRUE(tapkit::tap(engine, "_closemenuadbutton"));
  // The scene change takes effect in the frame after the tap.
  engine.tick(1.0 / 60.0);
  EXPECT_TRUE(left());
  // Read after the launch scene was left: the advert manager outlives it and still holds the
  // rating count of the document.
  EXPECT_EQ(ads().Ratelvlnum, 4);
}

TEST_F(LaunchSceneTest, APanelNotShownClosesItselfFiveSecondsLater) {
  struct Case {
    const char* what;
    Entry entry;
    std::int32_t rateLevel;
    const char* rateText;
  };
  Entry zero;
  // Only the switch and the rating count change, so the rating text stays "First". The count of 7
  // shows that the settings apply even though the panel is not shown.
  zero.children[2] = "0";
  zero.children[3] = "7";
  // A comment before the first child moves every child one place on: the picture's address
  // lands on the panel switch, the panel switch on the rating count, and so on.
  Entry shifted;
  shifted.leadingComment = true;
  // With the shift, child 7 is read at place 8, child 9 at 10 and child 11 at 12, the three mini
  // pictures; child 12 falls off the end. Real picture addresses there keep the mini-adverts
  // loading normally. The rating count then reads the old switch "1" and the text the old count
  // "4", as the case table expects.
  for (std::size_t i = 7; i < 13; ++i) shifted.children[i] = "pics/mini1.png";  // links move onto picture places
  const Case cases[] = {
      {"panel switch 0", zero, 7, "First"},
      {"a comment first", shifted, 1, "4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    launchServing(document({c.entry}));
    // The close is scheduled before the mini pictures are all in, so the clock is read here and
    // not when the menu has finished.
    ASSERT_TRUE(until([&] { return menu().isInvoking("closemenuad"); }));
    const double scheduled = platform::Time::timeAsDouble();
    ASSERT_TRUE(until([&] { return menu().finished(); }));
    EXPECT_FALSE(shown("_menuadd"));
    EXPECT_EQ(ads().Ratelvlnum, c.rateLevel);
    EXPECT_EQ(ads().Ratetext, c.rateText);
    ASSERT_TRUE(until([&] { return left(); }, 20.0));
    // The five seconds run from the scheduling, with one and a half frames, 0.025 seconds, of
    // tolerance either way.
    EXPECT_NEAR(platform::Time::timeAsDouble() - scheduled, 5.0, 1.5 / 60.0);
  }
}

TEST_F(LaunchSceneTest, EveryDocumentFailureLeadsOnAtOnceAndAppliesNothing) {
  Entry twelve;
  // One child short of the thirteen an entry needs.
  twelve.children.pop_back();
  struct Case {
    const char* what;
    std::string xml;
    int status = 200;
    std::string url;  // empty: the server's document
  };
  const nettest::RefusingPort refusing;
  // Each case fails at a different step: status, connection, parsing, entry length, structure,
  // size and address scheme. In the one with 12 children a complete entry comes first, and even
  // that one must not be applied. The large document is well-formed, with 307,200 characters of
  // comment after it, so its size alone is the reason it is refused.
  const Case cases[] = {
      {"HTTP 404", document({Entry{}}), 404},
      {"refused connection", "", 200, refusing.url("/Apps.xml")},
      {"not well-formed", "<apps><app><a>1</a>", 200},
      {"an entry with 12 children", document({Entry{}, twelve}), 200},
      {"no app under apps", "<root><app>" + std::string(13 * 7, 'x') + "</app><apps/></root>", 200},
      {"larger than the cap", document({Entry{}}) + "<!--" + std::string(300 << 10, 'p') + "-->", 200},
      {"not http", "", 200, "file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    documentStatus = c.status;
    served = c.xml;
    // A case with an address of its own goes there; the others get the text and status just set on
    // the test's server.
    launch(c.url.empty() ? server.url("/Apps.xml") : c.url);
    const double start = platform::Time::timeAsDouble();
    ASSERT_TRUE(until([&] { return left(); }, 3.0));
    EXPECT_LT(platform::Time::timeAsDouble() - start, 1.0) << "at once, not after a close delay";
    // The rating defaults are still in place, so nothing of the document was applied, not even
    // from the entries that were complete.
    EXPECT_EQ(ads().Ratelvlnum, kRatePromptMatches);
    EXPECT_EQ(ads().Ratetext, kRatePromptText);
    // The house links are the same for the first two buttons, while a document would have given
    // them different ones, m1 and m2.
    EXPECT_EQ(mini(0)._url, mini(1)._url) << "the house links stay";
  }
}

TEST_F(LaunchSceneTest, AServerThatNeverAnswersLeadsOnWithinTheDocumentTimeout) {
  nettest::SilentServer silent;
  launch(silent.url("/Apps.xml"));
  // Two separate limits, one for the document and a shorter one for each picture; the time
  // measured below is bracketed around the first.
  EXPECT_EQ(menu().documentOptions.totalTimeoutMs, 8000);
  EXPECT_EQ(menu().pictureOptions.totalTimeoutMs, 5000);
  // Real time is measured here, because the timeout runs on the real clock while the game clock
  // goes much faster under the pump.
  const auto begin = std::chrono::steady_clock::now();
  ASSERT_TRUE(until([&] { return left(); }, 12.0));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_GT(wall, 7.5);
  EXPECT_LT(wall, 9.5);
  // The request that timed out is gone and not left open in the module.
  EXPECT_EQ(engine.module<HttpModule>().activeCount(), 0u);
}

TEST_F(LaunchSceneTest, APictureThatFailsLeavesItEmptyShowsThePanelAndClosesAfterFiveSeconds) {
  // Three ways to fail: a missing file, a body that is not a picture, and a header that claims too
  // many pixels.
  const char* pictures[] = {"pics/none.png", "bad/junk.png", "bad/huge.png"};
  for (const char* picture : pictures) {
    SCOPED_TRACE(picture);
    Entry e;
    e.children[1] = picture;
    e.children[8] = picture;  // the first mini-advert's picture too
    launchServing(document({e}));
    // With its large picture missing the panel still shows, but it closes by itself after five
    // seconds, where a filled one would wait for its button.
    EXPECT_NEAR(secondsFromPanel([&] { return left(); }), 5.0, 3.5 / 60.0);
    EXPECT_FALSE(hasPicture(mini(0))) << "that mini-advert keeps an empty picture";
    // One failed picture does not stop the next one from loading, and the link of the first
    // mini-advert is set although its picture stayed empty.
    EXPECT_TRUE(hasPicture(mini(1)));
    EXPECT_EQ(mini(0)._url, "https://first.example/m1");
  }
}

TEST_F(LaunchSceneTest, ThePromoButtonOfAFailedPictureIsThereWithAnEmptyPicture) {
  Entry e;
  e.children[1] = "pics/none.png";
  launchServing(document({e}));
  ASSERT_TRUE(until([&] { return menu().finished(); }));
  ASSERT_TRUE(shown("_menuadd"));
  // The button is made for the entry whether or not its picture arrives, so the panel has one
  // child that keeps its address.
  ASSERT_EQ(menu()._parent->children().size(), 1u);
  const PromoApp* promo = menu()._parent->children()[0]->gameObject().getComponentInChildren<PromoApp>(true);
  ASSERT_NE(promo, nullptr);
  EXPECT_FALSE(hasPicture(*promo));
  EXPECT_EQ(promo->_url, "https://first.example/app");
  EXPECT_TRUE(shown("PromoButton"));
}

TEST_F(LaunchSceneTest, OfflineTheScreenLeadsOnAfterItsFirstFrame) {
  launch("");
  EXPECT_TRUE(shown("Title"));
  // One frame is enough; with no address there is no request to wait for.
  engine.tick(1.0 / 60.0);
  EXPECT_TRUE(left());
  EXPECT_EQ(documentRequests, 0);
}

TEST_F(LaunchSceneTest, LeavingWhileAPictureIsInFlightCancelsItsRequest) {
  nettest::SilentServer silent;
  Entry e;
  // With the panel off, the close is scheduled without a button to press, so the scene leaves by
  // itself while the picture is still hanging.
  e.children[2] = "0";
  // A full address is used as it stands, which lets one picture come from the silent server and
  // the rest from the normal one.
  e.children[8] = silent.url("/mini1.png");
  launchServing(document({e}));
  // Counted right after the launch, as an upper limit: once the scene is left, the hanging picture
  // must not have added a handle that stays.
  const std::size_t handles = HttpModule::liveHandleCount();
  // The document is in and the close is scheduled; the first mini picture hangs.
  ASSERT_TRUE(
      until([&] { return menu().isInvoking("closemenuad") && engine.module<HttpModule>().activeCount() == 1; }));
  // Five game seconds are 300 frames, well under the picture's timeout of 5000 ms at about a
  // millisecond a frame. So it is leaving the scene that ends the request, not the timeout.
  ASSERT_TRUE(until([&] { return left(); }, 6.0));
  EXPECT_EQ(engine.module<HttpModule>().activeCount(), 0u);
  EXPECT_LE(HttpModule::liveHandleCount(), handles);
}

TEST_F(LaunchSceneTest, TheLaunchSchedulesTheRemindersAndSwitchesAnalyticsOn) {
  launch("");
  engine.tick(1.0 / 60.0);
  const auto scheduled = platform::notifications().scheduled();
  ASSERT_EQ(scheduled.size(), NotificationManager::defaultReminders().size());
  for (std::size_t i = 0; i < scheduled.size(); ++i) {
    // The ids run from 1 in the order of the list, so the first reminder has id 1.
    EXPECT_EQ(scheduled[i].id, static_cast<int>(i) + 1);
    EXPECT_EQ(scheduled[i].title, kLaunchGameName);
  }
  EXPECT_TRUE(platform::analytics().collectionEnabled());
}

TEST_F(LaunchSceneTest, SevenHundredEntriesOfOneLargePictureAreCutToTheLimitsAndKeptAtTheSizeTheyAreDrawn) {
  const std::string png = bigPng();
  int pictureRequests = 0;
  server.routes().Get("/big.png", [&](const httplib::Request&, httplib::Response& res) {
    ++pictureRequests;
    res.set_content(png, "image/png");
  });
  std::vector<Entry> entries(700);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::vector<std::string>& c = entries[i].children;
    // One address in all four picture places of all entries, so the textures can be shared as far
    // as their drawn sizes agree.
    c[1] = c[8] = c[10] = c[12] = "big.png";
    c[4] = "Entry " + std::to_string(i + 1);
  }
  LogCapture log;
  launchServing(document(entries));
  ASSERT_TRUE(until([&] { return menu().finished(); }, 20.0));

  // Taken from the defaults of PromoLimits, so the expectations follow when the limit is changed.
  const int panels = PromoLimits{}.maxPanelEntries;
  const std::vector<PromoApp*> promos = promoButtons();
  ASSERT_EQ(promos.size(), static_cast<std::size_t>(panels));
  // The texts count from 1, so the last entry taken is the one whose number equals the limit.
  EXPECT_EQ(ads().Ratetext, "Entry " + std::to_string(panels)) << "the settings of the last entry taken";
  // Every picture place of the entries taken makes its own request, although the address is the
  // same; the sharing concerns the decoded textures.
  EXPECT_EQ(pictureRequests, 4 * panels);
  const std::vector<std::string> cut = LogCapture::linesWith("entries left out");
  // One line for the whole cut and not one per entry left out. With a limit of 20 it would read
  // "680 of 700".
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NE(cut[0].find(std::to_string(700 - panels) + " of 700"), std::string::npos) << cut[0];

  // One texture for the large buttons, one for the mini buttons, each at its drawn size.
  const platform::Texture* large = texture(*promos[0]);
  ASSERT_NE(large, nullptr);
  for (const PromoApp* p : promos) EXPECT_EQ(texture(*p), large);
  const platform::Vector2 box = drawnBox(*promos[0]);
  // The drawn size is rounded up to whole pixels, so a box 200.4 pixels high gives a height of
  // 201. The source is square, hence the width equals the height.
  EXPECT_EQ(large->height(), static_cast<int>(std::ceil(box.y))) << "the square fits the box's height, its aspect kept";
  EXPECT_EQ(large->width(), large->height());
  const platform::Texture* small = texture(mini(0));
  ASSERT_NE(small, nullptr);
  const platform::Vector2 miniBox = drawnBox(mini(0));
  EXPECT_EQ(small->width(), static_cast<int>(std::ceil(miniBox.x))) << "stretched over its box as it is drawn";
  EXPECT_EQ(small->height(), static_cast<int>(std::ceil(miniBox.y)));
  EXPECT_EQ(texture(mini(1)), small);
  EXPECT_EQ(texture(mini(2)), small);

  const std::size_t held = shownPictureBytes();
  // Two textures in all, however many buttons show them, and the menu's own count agrees with what
  // is on the buttons.
  EXPECT_EQ(held, large->pixels().size() + small->pixels().size());
  EXPECT_EQ(menu().pictureBytes(), held);
  EXPECT_LE(held, menu().pictureBudgetBytes);
  EXPECT_LT(held, 1024u * 1024u * 4u) << "less than one picture at its full size";
}

TEST_F(LaunchSceneTest, APictureThatWouldPassTheBudgetStaysEmptyAndReplacedPicturesCountBack) {
  // The large picture (480 x 270) fits its box as it is; the mini pictures (200 x 100) too.
  constexpr std::size_t kLarge = 480 * 270 * 4, kMini = 200 * 100 * 4;
  // The part after the question mark makes the addresses differ while the server sends the same
  // file, so pictures count as new without needing more files. It also ends up in the texture's
  // name, which shows below which set is on the buttons.
  auto entry = [](const char* large, int minis) {
    Entry e;
    e.children[1] = large;
    for (int i = 0; i < 3; ++i)
      e.children[static_cast<std::size_t>(8 + 2 * i)] = "pics/mini" + std::to_string(i + 1) + ".png?" +
                                                        std::to_string(minis);
    return e;
  };
  // Room for one large picture and two sets of minis (the shown set and the one replacing it),
  // not for a second large one.
  LogCapture log;
  launchServing(document({entry("pics/promo.png", 1), entry("pics/promo.png?another", 2), entry("pics/promo.png", 3)}));
  // Set after the launch but before the first frame is pumped. A large picture takes 518,400 bytes
  // and a mini 80,000, so the budget is 1,008,400. Two large ones need 1,036,800 and do not fit.
  // One large and six minis need 998,400 and do; a seventh mini would not, unless replaced ones
  // are counted back.
  menu().pictureBudgetBytes = kLarge + 6 * kMini + 10'000;
  ASSERT_TRUE(until([&] { return menu().finished(); }));

  const std::vector<PromoApp*> promos = promoButtons();
  // The refused picture costs its entry nothing else: the button is there and has its address.
  ASSERT_EQ(promos.size(), 3u);
  EXPECT_TRUE(hasPicture(*promos[0]));
  EXPECT_FALSE(hasPicture(*promos[1])) << "over the budget: not decoded";
  EXPECT_EQ(promos[1]->_url, "https://first.example/app");
  EXPECT_EQ(texture(*promos[2]), texture(*promos[0])) << "the same address again costs nothing";
  const std::vector<std::string> refused = LogCapture::linesWith("budget");
  // One refusal in the log, naming the address, and none for the minis.
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("promo.png?another"), std::string::npos) << refused[0];

  // The third set of minis fits only because the first set was freed when the second replaced it.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(hasPicture(mini(i)));
    // The names end with the mark of the third entry, so its set replaced the second and none of
    // it was refused.
    EXPECT_TRUE(texture(mini(i))->name().ends_with("?3")) << texture(mini(i))->name();
  }
  // What remains is one large picture and one set of minis, 758,400 bytes; the two replaced sets
  // are neither held nor counted.
  EXPECT_EQ(shownPictureBytes(), kLarge + 3 * kMini);
  EXPECT_EQ(menu().pictureBytes(), kLarge + 3 * kMini);
}

}  // namespace
