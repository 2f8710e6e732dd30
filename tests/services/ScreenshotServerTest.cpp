/*
 * Sends screenshots to a web server running on the same machine and checks what arrives there: the
 * parts of an upload, the id in a delete, and the link made for sharing. The fixture registers the
 * routes, starts the server and points the device and server settings at it, then restores both
 * afterwards. Requests run as coroutines on a host object while the engine is pumped until they
 * finish. The recorded requests and the status the server answers with are shared between the
 * routes and the tests.
 */
#include "services/ScreenshotServer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/app/EngineModules.h"
#include "platform/device/Device.h"
#include "platform/net/ServerSettings.h"
#include "platform/render/Picture.h"
#include "platform/time/Routine.h"
#include "support/LoopbackServer.h"

using namespace platform;

namespace {

// The device id; it must come back as the uploaded file's name and as the id in the delete and
// share addresses.
constexpr const char* kId = "0123456789abcdef0123456789abcdef";

struct Host : Component {};

// The request is taken by value and lives in the coroutine. The two references point to the
// caller's locals, so the caller has to stay until `finished` is set.
Routine await(HttpRequest request, HttpResponse& out, bool& finished) {
  out = co_await request;
  finished = true;
}

class ScreenshotServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    // The request is recorded whatever status is answered, so uploads the server turns down are
    // counted as well.
    r.Post(std::string(ScreenshotServer::kUploadPath), [this](const httplib::Request& req, httplib::Response& res) {
      uploads.push_back(req);
      res.status = status;
      res.set_content("ok", "text/plain");
    });
    r.Get(std::string(ScreenshotServer::kDeletePath), [this](const httplib::Request& req, httplib::Response& res) {
      deletes.push_back(req.get_param_value("idd"));
      res.status = status;
    });
    server.start();
    // The earlier settings are kept for TearDown, so that later tests do not see this fixture's id
    // or addresses.
    previousDevice = setDeviceInfo({kId, kDefaultApplicationId});
    previousServers = setServerSettings({.imageServer = server.url("/"), .shareServer = "https://share.example"});
  }
  void TearDown() override {
    setDeviceInfo(previousDevice);
    setServerSettings(previousServers);
  }

  // Makes an asynchronous request look like a plain call: it starts the coroutine, runs the engine
  // until the answer is in, and returns it. A request that never finishes shows up as a failed
  // expectation.
  HttpResponse run(HttpRequest request) {
    HttpResponse out;
    bool finished = false;
    host->startCoroutine(await(std::move(request), out, finished));
    nettest::pumpUntil(engine, [&] { return finished; });
    EXPECT_TRUE(finished);
    return out;
  }

  EngineWithModules engine;
  // Must come after `engine`, as must `host`: members are initialised in the order they are
  // declared, and both of these use it.
  HttpModule& http = engine.module<HttpModule>();
  Host* host = &engine.createObject("host").addComponent<Host>();
  nettest::LoopbackServer server;
  std::vector<httplib::Request> uploads;
  std::vector<std::string> deletes;
  int status = 200;
  DeviceInfo previousDevice;
  ServerSettings previousServers;
};

TEST_F(ScreenshotServerTest, UploadSendsExactlyTheFrameCountAndThePngOfTheCapture) {
  EXPECT_EQ(ScreenshotServer::uploadUrl(), server.url(std::string(ScreenshotServer::kUploadPath)));
  // Three bytes per pixel, 64 * 36 * 3 = 6912 in all, each set to 90.
  RgbImage capture{64, 36, std::vector<std::uint8_t>(64 * 36 * 3, 90)};
  const HttpResponse r = run(ScreenshotServer::upload(ScreenshotServer::uploadUrl(), 1234, capture));
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(uploads.size(), 1u);
  const httplib::Request& req = uploads[0];
  // The frame count travels as a form part just like the picture, so together they make two, and
  // nothing else is sent.
  EXPECT_EQ(req.files.size(), 2u);
  EXPECT_EQ(req.get_file_value("frameCount").content, "1234");
  const auto file = req.get_file_value("file");
  EXPECT_EQ(file.filename, std::string(kId) + ".png");
  EXPECT_EQ(file.content_type, "image/png");
  // Decoding the received bytes shows they are a real PNG of the captured size and not the raw
  // pixels under a PNG name.
  const DecodedPicture png = decodePicture(
      {reinterpret_cast<const std::uint8_t*>(file.content.data()), file.content.size()});
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.texture->width(), 64);
  EXPECT_EQ(png.texture->height(), 36);

  auto texture = Texture::create(20, 10);
  // The same upload from a texture instead of pixels in memory.
  EXPECT_TRUE(run(ScreenshotServer::upload(ScreenshotServer::uploadUrl(), 7, *texture)).ok());
  ASSERT_EQ(uploads.size(), 2u);
  EXPECT_EQ(uploads[1].get_file_value("frameCount").content, "7");

  status = 500;
  const HttpResponse failed = run(ScreenshotServer::upload(ScreenshotServer::uploadUrl(), 8, capture));
  EXPECT_TRUE(failed.isHttpError());
  EXPECT_TRUE(run(ScreenshotServer::upload("", 9, capture)).isNetworkError());  // an emptied address fails at once
  // Two successes and the one answered with 500 make three. Neither the upload without an address
  // nor the one without pixels below may raise the count.
  EXPECT_EQ(uploads.size(), 3u);
  EXPECT_TRUE(run(ScreenshotServer::upload(ScreenshotServer::uploadUrl(), 9, RgbImage{})).isNetworkError());
  EXPECT_EQ(uploads.size(), 3u);
}

TEST_F(ScreenshotServerTest, DeleteNamesThePictureAndTheShareLinkFollowsTheUpload) {
  EXPECT_TRUE(run(ScreenshotServer::remove()).ok());
  status = 404;
  EXPECT_TRUE(run(ScreenshotServer::remove()).isHttpError());
  // Both calls reached the server, the one answered with 404 included, and each named this
  // device's picture.
  EXPECT_EQ(deletes, (std::vector<std::string>{kId, kId}));
  // Built on the share server's address, not the image server's, with the device id as the
  // picture's name.
  EXPECT_EQ(ScreenshotServer::shareLink(), std::string("https://share.example/snakefb/forAllLevels.php?imgid=") + kId +
                                               "&msg=Wrendle+to+become+the+biggest+snake!&name=Twistrel");
}

TEST_F(ScreenshotServerTest, WithNoServerSetEverythingFailsAtOnce) {
  setServerSettings({});
  EXPECT_EQ(ScreenshotServer::uploadUrl(), "");
  EXPECT_EQ(ScreenshotServer::shareLink(), "");
  HttpRequest del = ScreenshotServer::remove();
  // Already done when it is returned: no coroutine was started and no frame has run.
  EXPECT_TRUE(del.done());
  EXPECT_EQ(del.response().error, "no address");
  // The picture itself is valid, 2 * 2 * 3 = 12 bytes, so only the empty address can be the reason
  // for the failure.
  HttpRequest up = ScreenshotServer::upload(ScreenshotServer::uploadUrl(), 1,
                                            RgbImage{2, 2, std::vector<std::uint8_t>(12)});
  EXPECT_TRUE(up.done());
  EXPECT_TRUE(up.response().isNetworkError());
  // The server is still running, so empty lists show that nothing was sent to it.
  EXPECT_TRUE(uploads.empty() && deletes.empty());
}

}  // namespace
