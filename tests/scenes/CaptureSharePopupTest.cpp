// The share popup of the game scene and the match manager's upload and delete, against a real
// image server on 127.0.0.1: what the server receives, and what the player sees when it fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "match/GameManagerWrendle.h"
#include "match/ResultPage.h"
#include "menu/BackButton.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"
#include "platform/net/ServerSettings.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderModule.h"
#include "platform/store/PreferenceStore.h"
#include "platform/time/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "progress/StoreManager.h"
#include "scenes/GameModules.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "services/ScreenshotServer.h"
#include "services/captureShare.h"
#include "support/LoopbackServer.h"
#include "support/MatchTestParts.h"
#include "support/TapKit.h"

using platform::GameObject;

namespace {

// The device id used for the whole fixture. The expectations below derive from it: the uploaded
// file is named after it with ".png" added, and the delete request carries it as its "idd"
// parameter.
constexpr const char* kId = "00112233445566778899aabbccddeeff";

class CaptureSharePopupTest : public ::testing::Test {
 protected:
  // The device info is process-wide, so the value it replaces is kept and put back in TearDown.
  // The routes are registered before the server starts listening.
  void SetUp() override {
    previousDevice = platform::setDeviceInfo({kId, platform::kDefaultApplicationId});
    auto& r = server.routes();
    // Keeps a copy of the whole request so that a test can look into its form parts later. The
    // status is read when a request arrives, so a test may change uploadStatus between two
    // uploads.
    r.Post(std::string(ScreenshotServer::kUploadPath), [this](const httplib::Request& req, httplib::Response& res) {
      uploads.push_back(req);
      res.status = uploadStatus;
    });
    r.Get(std::string(ScreenshotServer::kDeletePath), [this](const httplib::Request& req, httplib::Response& res) {
      deletes.push_back(req.get_param_value("idd"));
      res.status = deleteStatus;
    });
    server.start();
    // A null back end of 1280 x 720 stands in for a window; the tests check the state of objects,
    // never drawn pixels.
    engine.module<platform::RenderModule>().setBackend(std::make_unique<platform::NullRenderBackend>(1280, 720));
    registerScenes(engine);
  }
  // Server settings and device info outlive the fixture, so both are reset here; otherwise the
  // next test would start with the address of a server that is gone.
  void TearDown() override {
    platform::setServerSettings({});
    platform::setDeviceInfo(previousDevice);
  }

  // A match (online unless told) with a 320 x 180 capture, its image server set (or not).
  void load(bool imageServer = true, MatchKind mode = MatchKind::Online) {
    platform::setServerSettings(
        {.imageServer = imageServer ? server.url("") : "", .shareServer = "https://share.example"});
    // The match settings are chosen before the scene loads, because the scene starts its match
    // from them.
    matchRun().settings = MatchSettings::fromSaved(mode);
    ASSERT_TRUE(engine.scenes().loadImmediate(kGameSceneName));
    engine.runFrames(2);
    auto capture = platform::Texture::create(320, 180, "screenshot");
    capture->fill(platform::Color::hex(0x336699));
    // The capture is put in by hand after two frames, so the tests do not depend on the moment at
    // which the game would take one. Its 320 x 180 size is what the sharing test later finds in
    // the uploaded PNG.
    gm().screenshots->capturedTexture = std::move(capture);
  }
  // 60 fps frames, a millisecond apart, until `done` or `wallSeconds` have passed.
  template <class F>
  bool until(F&& done, double wallSeconds = 5.0) {
    // The condition is asked once more after the pump, so a timeout comes back as false instead of
    // hanging. With a condition that is always false this becomes a plain wait, which some tests
    // use to give an unwanted request time to arrive.
    nettest::pumpUntil(engine, done, wallSeconds);
    return done();
  }
  // Opens the popup and waits for its share button to finish growing in.
  void open() {
    popup().Open();
    ASSERT_TRUE(until([&] { return !platform::Tween::isTweening(*popup().shareBtn); }));
  }
  GameManagerWrendle& gm() { return *GameManagerWrendle::instance; }
  captureShare& popup() { return *captureShare::instance; }
  bool shown(const char* name) { return tapkit::shown(engine, name) != nullptr; }
  // The popup's own busy indicator (the match's loading cover has the same name).
  bool busy() { return popup().loadingImg->activeInHierarchy(); }
  bool shareEnabled() { return popup().shareBtn->getComponent<platform::Button>()->interactable(); }
  // Gives "(hidden)" for a label that is not on screen, so a comparison fails with a readable
  // value and a text set on a hidden label does not count as shown.
  std::string status() { return shown("statusTxt") ? popup().statusTxt->text() : std::string("(hidden)"); }
  // Runs a routine of the match manager to its end.
  void run(platform::Routine routine) {
    bool done = false;
    // Wraps the routine in a second one that raises a flag when the first has ended. The lambda
    // captures nothing and takes its data as parameters: parameters live in the coroutine's frame,
    // while captures would die with the temporary lambda at the end of this statement. The flag
    // itself is a local of run, which stays in place while the frames are pumped.
    gm().startCoroutine([](platform::Routine r, bool& d) -> platform::Routine {
      co_await r;
      d = true;
    }(std::move(routine), done));
    ASSERT_TRUE(until([&] { return done; }));
  }

  platform::DeviceInfo previousDevice;
  GameEngine engine;
  nettest::LoopbackServer server;
  std::vector<httplib::Request> uploads;
  std::vector<std::string> deletes;
  // Answer given to the next upload; the handler reads it per request, so changing it in the
  // middle of a test affects later uploads and not earlier ones.
  int uploadStatus = 200;
  int deleteStatus = 200;
};

TEST_F(CaptureSharePopupTest, SharingUploadsTheCaptureOnceAndOffersTheShareLink) {
  load();
  EXPECT_FALSE(shown("captureShare"));
  open();
  ASSERT_TRUE(shown("captureShare"));
  // The popup shows the capture through an override sprite that covers the whole picture, from 0,0
  // to 320 x 180, with its pivot in the lower corner.
  const auto& sprite = popup().capturedImg->overrideSprite;
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pixelRect(), (platform::RectI{0, 0, 320, 180}));
  EXPECT_EQ(sprite->pivot, (platform::Vector2{0.0f, 0.0f}));
  EXPECT_FALSE(busy());

  ASSERT_TRUE(tapkit::tap(engine, "shareBtn"));
  // Looked at before waiting: the button goes off and the indicator on as soon as the upload
  // starts, so a second press cannot send the picture again meanwhile.
  EXPECT_FALSE(shareEnabled());
  EXPECT_TRUE(busy());
  ASSERT_TRUE(until([&] { return !busy(); }));
  ASSERT_EQ(uploads.size(), 1u);
  // The form has exactly two parts, the frame count and the picture file.
  EXPECT_EQ(uploads[0].files.size(), 2u);
  EXPECT_FALSE(uploads[0].get_file_value("frameCount").content.empty());
  const auto file = uploads[0].get_file_value("file");
  EXPECT_EQ(file.filename, std::string(kId) + ".png");
  EXPECT_EQ(file.content_type, "image/png");
  // Decoding the received bytes proves that a complete PNG of the capture's size arrived, which
  // the name and content type alone would not show.
  const platform::DecodedPicture png = platform::decodePicture(
      {reinterpret_cast<const std::uint8_t*>(file.content.data()), file.content.size()});
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.texture->width(), 320);
  EXPECT_EQ(png.texture->height(), 180);
  EXPECT_TRUE(popup().isUploaded);
  EXPECT_EQ(status(), captureShare::kSharedText);
  EXPECT_EQ(popup().shareLink, ScreenshotServer::shareLink());
  // Comparing the whole list shows that the share link was opened, and opened just once.
  EXPECT_EQ(platform::UrlOpener::recorded(), std::vector<std::string>{popup().shareLink});
  EXPECT_FALSE(shareEnabled()) << "shared once";

  // Uploaded already: the indicator shows for a frame and nothing is sent.
  popup().shareClick();
  EXPECT_TRUE(busy());
  engine.tick(1.0 / 60.0);
  EXPECT_FALSE(busy());
  // A fifth of a second of real time, so that a stray second request would have reached the server
  // before the count is checked.
  until([] { return false; }, 0.2);
  EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(CaptureSharePopupTest, AFailedUploadSaysSoEmptiesTheAddressAndTheCloseButtonStillWorks) {
  load();
  open();
  uploadStatus = 500;
  ASSERT_TRUE(tapkit::tap(engine, "shareBtn"));
  ASSERT_TRUE(until([&] { return !busy(); }));
  EXPECT_EQ(uploads.size(), 1u);
  EXPECT_EQ(status(), captureShare::kFailedText) << "a message, not an endless spinner";
  EXPECT_EQ(popup().screenShotURL, "");
  EXPECT_FALSE(popup().isUploaded);
  EXPECT_FALSE(shareEnabled());

  // Every later upload in this scene fails at once.
  uploadStatus = 200;
  // Called directly because the button is disabled by now. The server would answer 200 again, yet
  // the count stays at 1: the address was emptied by the failure, so nothing is sent.
  popup().shareClick();
  ASSERT_TRUE(until([&] { return !busy(); }));
  until([] { return false; }, 0.2);
  EXPECT_EQ(uploads.size(), 1u);

  ASSERT_TRUE(tapkit::tap(engine, "close"));
  EXPECT_FALSE(shown("captureShare"));
  EXPECT_TRUE(shown("ResultPage")) << "the match goes on to its result page";
}

TEST_F(CaptureSharePopupTest, AnOnlineMatchWithAScreenshotEndsOnTheSharePopupThenTheResultPage) {
  struct Case {
    const char* what;
    MatchKind mode;
    bool capture;
    bool sharePopup;
  };
  // The popup needs both an online match and a capture; the last two cases each take one of them
  // away and must go straight to the result page.
  const Case cases[] = {
      {"online with a screenshot", MatchKind::Online, true, true},
      {"online without one", MatchKind::Online, false, false},
      {"endless with a screenshot", MatchKind::Endless, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(true, c.mode);
    if (!c.capture) gm().screenshots->capturedTexture.reset();
    // Read anew in each round, since the coins credited in an earlier round are still in the
    // store.
    const std::int32_t coins = StoreManager::GetCoins();
    // A mass of 300 comes out as 600 coins in all three cases, whichever page follows.
    GameManagerWrendle::myPlayerMass = 300;
    gm().pauseYesClick();  // leaves the match through its end step
    EXPECT_EQ(shown("captureShare"), c.sharePopup);
    EXPECT_EQ(shown("ResultPage"), !c.sharePopup);
    // Credited with the match's counters as one change when the match ends, also while the
    // share popup comes first.
    EXPECT_EQ(StoreManager::GetCoins(), coins + 600);
    if (!c.sharePopup) continue;
    ASSERT_TRUE(until([&] { return !platform::Tween::isTweening(*popup().shareBtn); }));
    // Runs just past the delay during which the back key is not taken. The cast cuts off a
    // fraction of a frame and the extra frame makes up for it; a delay of half a second would give
    // 31 frames.
    engine.runFrames(static_cast<int>(BackButton::kBackDelay * 60.0f) + 1);
    BackButton::Instance()->onBackKey();  // the back key closes it as its close button does
    EXPECT_FALSE(shown("captureShare"));
    EXPECT_TRUE(shown("ResultPage"));
    EXPECT_EQ(ResultPage::mee->coinsCollected, 600);
    // The same total as before the popup closed: moving on to the result page shows the 600 coins
    // but must not credit them a second time.
    EXPECT_EQ(StoreManager::GetCoins(), coins + 600);
  }
}

TEST_F(CaptureSharePopupTest, WithNoImageServerSharingIsNotSetUp) {
  load(false);
  open();
  ASSERT_TRUE(tapkit::tap(engine, "shareBtn"));
  ASSERT_TRUE(until([&] { return !busy(); }));
  EXPECT_EQ(status(), captureShare::kNotSetUpText);
  EXPECT_TRUE(uploads.empty());
}

TEST_F(CaptureSharePopupTest, TheManagersUploadMarksThePictureAndItsDeleteClearsTheMark) {
  load();
  // Runs the manager's own upload without opening the popup; the mark it sets is nevertheless the
  // popup's isUploaded, which both ways of uploading share.
  run(gm().UploadPNG());
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].get_file_value("file").filename, std::string(kId) + ".png");
  EXPECT_TRUE(popup().isUploaded);

  deleteStatus = 404;
  run(gm().deletePic());
  EXPECT_TRUE(popup().isUploaded) << "a failed delete changes nothing";
  deleteStatus = 200;
  run(gm().deletePic());
  EXPECT_FALSE(popup().isUploaded);
  // Both requests name the device id, the refused one included, so the second delete was sent in
  // full and not skipped after the 404.
  EXPECT_EQ(deletes, (std::vector<std::string>{kId, kId}));

  uploadStatus = 503;
  // This upload does reach the server, because the delete before it cleared the mark; the count
  // therefore goes from 1 to 2.
  run(gm().UploadPNG());
  EXPECT_FALSE(popup().isUploaded);
  EXPECT_EQ(popup().screenShotURL, "") << "a failed upload empties the address";
  EXPECT_EQ(uploads.size(), 2u);

  gm().screenshots->capturedTexture.reset();
  // The failed upload has emptied the address. It is filled in again so that the missing capture
  // is the one thing left that can stop the next upload.
  popup().screenShotURL = ScreenshotServer::uploadUrl();
  run(gm().UploadPNG());
  EXPECT_EQ(uploads.size(), 2u) << "no capture, nothing to send";
}

}  // namespace
