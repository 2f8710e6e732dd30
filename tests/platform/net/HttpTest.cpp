/*
 * Exercises the HTTP client end to end against servers on the local machine. Each test builds a
 * request, hands it to a routine on a host component and pumps engine frames until the routine has
 * copied the response out, so the transfer, the await and the resume are tested together. The
 * failure and ownership tests compare the count of live handles before and after, which shows that
 * a request gives up its handle however it ends. The last test needs no server: it checks the
 * address helpers by themselves.
 */
#include "platform/app/EngineModules.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time/Routine.h"
#include "support/LoopbackServer.h"

using namespace platform;
using nettest::LoopbackServer;
using nettest::pumpUntil;

namespace {

// Adds nothing to Component; it only gives the routines an owner whose destruction ends them.
struct Host : Component {};

struct Result {
  HttpResponse response;
  bool finished = false;
  // Tells a request that was refused on the spot from one that had to wait for a transfer.
  bool readyBeforeAwait = false;
};

// The routine owns the request, as game code does.
Routine await(HttpRequest request, Result& out) {
  // Must be read before the co_await, since afterwards the request is done in either case.
  out.readyBeforeAwait = request.done();
  out.response = co_await request;
  out.finished = true;
}

// Members are built in the order they are declared: http and host refer into engine, so engine has
// to come first. The routes are added in SetUp, before the server starts.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    r.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
      // The length is given because the data holds a zero byte; built from the pointer alone, the
      // string would end after the four bytes 0x89 P N G.
      res.set_content(std::string("\x89PNG\0\x01\xff", 7), "image/png");
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("not here", "text/plain");
    });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "text/plain");
    });
    r.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
      // Called again with a growing offset: ten chunks of 500 bytes, then done() at 5000. A
      // chunked reply announces no total length, so a size limit can only be noticed while the
      // body comes in, unlike with /big.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 5000) {
          sink.done();
          return true;
        }
        const std::string chunk(500, 'y');
        return sink.write(chunk.data(), chunk.size());
      });
    });
    r.Get("/toHello", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
    r.Get("/toFtp",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/secret"); });
    r.Get("/toFile", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    // Keeps a copy of the parsed request so that the test can look at the form after run()
    // returns.
    r.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
      received = req;
      res.set_content("stored", "text/plain");
    });
    server.start();
  }

  // Runs one request through a routine to its end (bounded by `seconds` of wall time).
  Result run(HttpRequest request, double seconds = 5.0) {
    Result out;
    host->startCoroutine(await(std::move(request), out));
    // If the time runs out first, finished stays false, which is why tests assert it before
    // trusting the response.
    wall = pumpUntil(
        engine, [&] { return out.finished; }, seconds);
    return out;
  }

  EngineWithModules engine;
  HttpModule& http = engine.module<HttpModule>();
  Host* host = &engine.createObject("host").addComponent<Host>();
  LoopbackServer server;
  httplib::Request received;
  double wall = 0;
};

TEST_F(HttpTest, GetDeliversTextAndBytesAndFollowsAnHttpRedirect) {
  const Result text = run(http.get(server.url("/hello")));
  ASSERT_TRUE(text.finished);
  EXPECT_TRUE(text.response.ok()) << text.response.error;
  EXPECT_EQ(text.response.status, 200);
  EXPECT_EQ(text.response.text(), "hi there");
  EXPECT_EQ(text.response.contentType, "text/plain");
  EXPECT_FALSE(text.readyBeforeAwait);

  // Uses the free function instead of the module's method; both have to lead to the same kind of
  // result.
  const Result bytes = run(httpGet(server.url("/bytes")));
  ASSERT_TRUE(bytes.response.ok()) << bytes.response.error;
  const std::vector<std::uint8_t> want{0x89, 'P', 'N', 'G', 0, 1, 0xff};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.response.bytes().begin(), bytes.response.bytes().end()), want);

  const Result redirected = run(http.get(server.url("/toHello")));
  EXPECT_TRUE(redirected.response.ok()) << redirected.response.error;
  EXPECT_EQ(redirected.response.text(), "hi there");
  // A finished request must leave the module's active list, redirects included.
  EXPECT_EQ(http.activeCount(), 0u);
}

TEST_F(HttpTest, FailuresAreTypedAndNamedAndFreeTheirHandles) {
  nettest::SilentServer silent;
  const nettest::RefusingPort refusing;
  const std::string refused = refusing.url("/x");
  // Well below the 5000 bytes that /big and /bigchunked send, so both have to be cut off.
  const HttpOptions small{.maxResponseBytes = 1000};
  const HttpOptions quick{.connectTimeoutMs = 300, .totalTimeoutMs = 400};
  struct Case {
    std::string url;
    HttpOptions options;
    HttpOutcome outcome;
    const char* mentions;
    long status;
  };
  // The status column shows how far each exchange got: 0 when no reply came, 200 when the headers
  // arrived but the body was too large, 302 when a redirect could not be followed. With
  // maxRedirects at 0 the redirect itself is the final answer, hence HttpError and not
  // NetworkError.
  const Case cases[] = {
      {server.url("/missing"), {}, HttpOutcome::HttpError, "HTTP 404", 404},
      {refused, {}, HttpOutcome::NetworkError, "", 0},
      {silent.url("/Apps.xml"), quick, HttpOutcome::NetworkError, "timed out", 0},
      {server.url("/big"), small, HttpOutcome::NetworkError, "larger than 1000 bytes", 200},
      {server.url("/bigchunked"), small, HttpOutcome::NetworkError, "larger than 1000 bytes", 200},
      {server.url("/toFtp"), {}, HttpOutcome::NetworkError, "", 302},
      {server.url("/toFile"), {}, HttpOutcome::NetworkError, "", 302},
      {server.url("/loop"), {}, HttpOutcome::NetworkError, "", 302},
      {server.url("/toHello"), {.maxRedirects = 0}, HttpOutcome::HttpError, "HTTP 302", 302},
  };
  // Compared against a starting count, not zero, so handles that already exist do not disturb the
  // check.
  const std::size_t handlesBefore = HttpModule::liveHandleCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const Result r = run(http.get(c.url, c.options));
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.response.outcome, c.outcome) << r.response.error;
    EXPECT_FALSE(r.response.error.empty());
    // An empty mentions is found in every string, so those rows leave the wording open and only
    // require some error text.
    EXPECT_NE(r.response.error.find(c.mentions), std::string::npos) << r.response.error;
    EXPECT_EQ(r.response.status, c.status);
    // A body cut off at the limit must not be handed over in part.
    if (c.outcome == HttpOutcome::NetworkError) EXPECT_TRUE(r.response.body.empty());
    EXPECT_LT(wall, 2.0);  // the timeout case ends within its bound
  }
  EXPECT_EQ(http.activeCount(), 0u);
  EXPECT_EQ(HttpModule::liveHandleCount(), handlesBefore);
}

TEST_F(HttpTest, AddressesThatAreNotHttpFailBeforeAnyTransfer) {
  for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://h/", "http://", "http:///path",
                          "https://host with space/", "market://details?id=x"}) {
    SCOPED_TRACE(url);
    const Result r = run(http.get(url));
    // The request is already done when it is created, so no frame has to run and no server is
    // contacted.
    EXPECT_TRUE(r.readyBeforeAwait);
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.response.isNetworkError());
    EXPECT_EQ(http.activeCount(), 0u);
  }
  EXPECT_EQ(run(http.get("")).response.error, "no address");
}

TEST_F(HttpTest, MultipartFormArrivesFieldForField) {
  HttpForm form;
  form.field("frameCount", "1234");
  // The zero byte inside the data checks that the upload goes by length and does not stop at a
  // terminator.
  form.file("file", "abc123.png", "image/png", {0x89, 'P', 'N', 'G', 0, 7});
  const Result r = run(http.post(server.url("/form"), form));
  ASSERT_TRUE(r.response.ok()) << r.response.error;
  EXPECT_EQ(r.response.text(), "stored");
  ASSERT_EQ(received.files.size(), 2u);
  ASSERT_TRUE(received.has_file("frameCount"));
  EXPECT_EQ(received.get_file_value("frameCount").content, "1234");
  // An empty filename is what distinguishes a plain field from a file part.
  EXPECT_TRUE(received.get_file_value("frameCount").filename.empty());
  const auto file = received.get_file_value("file");
  EXPECT_EQ(file.filename, "abc123.png");
  EXPECT_EQ(file.content_type, "image/png");
  EXPECT_EQ(file.content, std::string("\x89PNG\0\x07", 6));
}

// The silent server never completes these requests, so whatever ends them here is the owner, a
// cancel or the module, not a reply.
TEST_F(HttpTest, RequestIsReleasedAtOnceWhenItsOwnerGoesAway) {
  nettest::SilentServer silent;
  const std::size_t handlesBefore = HttpModule::liveHandleCount();
  Result destroyedOwner, stoppedRoutine;

  GameObject& owner = engine.createObject("owner");
  owner.addComponent<Host>().startCoroutine(await(http.get(silent.url("/a")), destroyedOwner));
  const RoutineId id = host->startCoroutine(await(http.get(silent.url("/b")), stoppedRoutine));
  engine.runFrames(3);
  EXPECT_EQ(http.activeCount(), 2u);
  // The count is asked of the class, not of one module, so it also covers the second module
  // created below.
  EXPECT_EQ(HttpModule::liveHandleCount(), handlesBefore + 2);

  // Destroying the object destroys its routine, and with it the request held as the routine's
  // parameter. The other routine, on a different object, has to carry on.
  engine.destroyImmediate(owner);
  EXPECT_EQ(http.activeCount(), 1u);
  host->stopCoroutine(id);
  EXPECT_EQ(http.activeCount(), 0u);
  EXPECT_EQ(HttpModule::liveHandleCount(), handlesBefore);
  // Further frames would resume a routine that was still scheduled; finished staying false shows
  // that neither was.
  engine.runFrames(3);
  EXPECT_FALSE(destroyedOwner.finished);
  EXPECT_FALSE(stoppedRoutine.finished);

  // A request kept outside any routine: cancel() and the module going away both end it.
  HttpRequest kept = http.get(silent.url("/c"));
  // Holds a pending transfer of its own, so the assignment in the block below must also release
  // that one for the final count to match.
  HttpRequest outlives = http.get(silent.url("/d"));
  kept.cancel();
  EXPECT_TRUE(kept.done());
  EXPECT_EQ(kept.response().outcome, HttpOutcome::Cancelled);
  {
    // Destroyed at the closing brace while its request is still pending; the request object lives
    // on and must report Cancelled without its module.
    HttpModule shortLived(engine);
    outlives = shortLived.get(silent.url("/e"));
  }
  EXPECT_TRUE(outlives.done());
  EXPECT_EQ(outlives.response().outcome, HttpOutcome::Cancelled);
  EXPECT_EQ(HttpModule::liveHandleCount(), handlesBefore);
}

TEST(HttpUrlTest, ResolvesRelativeAddressesAndEncodesQueryValues) {
  // A relative address replaces what follows the last slash of the base path, so Apps.xml goes and
  // promo/ stays; a leading slash replaces the whole path.
  EXPECT_EQ(resolveUrl("http://127.0.0.1:8000/promo/Apps.xml", "pics/a.png"), "http://127.0.0.1:8000/promo/pics/a.png");
  EXPECT_EQ(resolveUrl("http://127.0.0.1:8000/promo/Apps.xml", "/b.png"), "http://127.0.0.1:8000/b.png");
  EXPECT_EQ(resolveUrl("http://127.0.0.1:8000/Apps.xml", "https://cdn.example/c.png"), "https://cdn.example/c.png");
  EXPECT_EQ(resolveUrl("not a url", "a.png"), "");
  // Letters, digits and - . _ ~ pass unchanged. A space becomes %20, not +, and a real + is
  // escaped as %2B.
  EXPECT_EQ(urlEncode("Ab9-._~ +&=/"), "Ab9-._~%20%2B%26%3D%2F");
  EXPECT_TRUE(isHttpUrl("HTTPS://example.org"));
  EXPECT_FALSE(isHttpUrl("https:/example.org"));
}

}  // namespace
