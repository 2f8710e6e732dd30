#pragma once
// HTTP over libcurl's multi interface, pumped once per frame on the main thread (phase 1); no
// thread of ours (curl's resolver may use its own). A routine awaits a request as it awaits time:
//
//   Routine fetch(Ref<Label> label) {
//     HttpResponse r = co_await httpGet("https://example.org/Apps.xml", {.totalTimeoutMs = 8000});
//     if (!label) co_return;             // re-check Refs after every co_await
//     if (r.ok()) label->setText(std::string(r.text()));
//   }
//
// The routine resumes in phase 4 of the frame whose pump saw the transfer end. Destroying the
// HttpRequest (its routine stopped, its owner destroyed) removes and frees the transfer at once.
// Only http and https are spoken, redirects only to them; TLS peers are verified.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/Url.h"

namespace platform {

struct HttpOptions {
  int connectTimeoutMs = 5000;              // to establish the connection (TLS included)
  int totalTimeoutMs = 10000;               // the whole transfer, redirects included
  std::size_t maxResponseBytes = 8u << 20;  // a larger body fails the request
  int maxRedirects = 3;                     // 0 refuses any redirect
};

enum class HttpOutcome : std::uint8_t {
  Pending,
  Success,       // a 2xx response, body complete
  NetworkError,  // no usable response: address, connection, TLS, timeout, size cap, redirect refused
  HttpError,     // the server answered with a status outside 200..299
  Cancelled,     // the request was cancelled or its engine went away
};

struct HttpResponse {
  HttpOutcome outcome = HttpOutcome::Pending;
  long status = 0;          // status of the last response; 0 when none arrived
  std::string error;        // one line for a failure; empty on success
  std::string body;         // the bytes received (also for an HTTP error)
  std::string contentType;  // as the server sent it; empty when none

  [[nodiscard]] bool ok() const noexcept { return outcome == HttpOutcome::Success; }
  [[nodiscard]] bool isNetworkError() const noexcept { return outcome == HttpOutcome::NetworkError; }
  [[nodiscard]] bool isHttpError() const noexcept { return outcome == HttpOutcome::HttpError; }
  [[nodiscard]] std::string_view text() const noexcept { return body; }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
  }
};

// A multipart/form-data body: text fields and files, sent in the order added.
class HttpForm {
 public:
  HttpForm& field(std::string name, std::string value);
  HttpForm& file(std::string name, std::string fileName, std::string contentType, std::vector<std::uint8_t> bytes);

  struct Part {
    std::string name;
    std::string value;  // the text, or the file's bytes
    std::string fileName;
    std::string contentType;
    bool isFile = false;
  };
  [[nodiscard]] const std::vector<Part>& parts() const noexcept { return parts_; }

 private:
  std::vector<Part> parts_;
};

class HttpModule;
struct HttpTransfer;

// One request, owned by whoever awaits it. Move-only; destroying it cancels the transfer at once.
class HttpRequest {
 public:
  HttpRequest() noexcept;
  ~HttpRequest();
  HttpRequest(HttpRequest&&) noexcept;
  HttpRequest& operator=(HttpRequest&&) noexcept;
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // A request that has already failed (NetworkError) with `error`, for callers that find a fault
  // before anything is sent.
  [[nodiscard]] static HttpRequest failed(std::string error);

  // True once the response (or the failure) is in; an empty request is done and Cancelled.
  [[nodiscard]] bool done() const noexcept;
  [[nodiscard]] const HttpResponse& response() const noexcept;
  // Stops the transfer now (outcome Cancelled); a finished request keeps its response.
  void cancel();

  // Awaiting hands the response over (moved out of the request).
  [[nodiscard]] bool await_ready() const noexcept { return done(); }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  [[nodiscard]] HttpResponse await_resume() noexcept;

 private:
  friend class HttpModule;
  explicit HttpRequest(std::unique_ptr<HttpTransfer> t) noexcept;
  std::unique_ptr<HttpTransfer> transfer_;
};

// The engine's HTTP client. Idle frames cost one branch and allocate nothing.
class HttpModule final : public EngineModule {
 public:
  struct Settings {
    std::string caBundle;  // PEM file of trusted roots; empty: curl's built-in default (the system's)
  };

  explicit HttpModule(Engine& engine);
  ~HttpModule() override;
  HttpModule(const HttpModule&) = delete;
  HttpModule& operator=(const HttpModule&) = delete;

  void configure(Settings settings) { settings_ = std::move(settings); }
  [[nodiscard]] const Settings& settings() const noexcept { return settings_; }

  // Starts at once; an empty or non-http(s) address fails at once (done before the first await).
  [[nodiscard]] HttpRequest get(std::string url, const HttpOptions& options = {});
  [[nodiscard]] HttpRequest post(std::string url, const HttpForm& form, const HttpOptions& options = {});

  // Transfers in flight.
  [[nodiscard]] std::size_t activeCount() const noexcept { return active_.size(); }
  // curl easy handles alive in the process (tests check that cancelled requests free theirs).
  [[nodiscard]] static std::size_t liveHandleCount() noexcept;

  void pollEvents(Engine&) override;

 private:
  friend class HttpRequest;
  HttpRequest start(std::unique_ptr<HttpTransfer> t, const HttpOptions& options);
  void finish(HttpTransfer& t, int curlCode);
  void detach(HttpTransfer& t);

  struct MultiDeleter {
    void operator()(void* multi) const noexcept;
  };
  std::unique_ptr<void, MultiDeleter> multi_;
  std::vector<HttpTransfer*> active_;
  Settings settings_;
};

// The current engine's HTTP module; a request fails at once when the engine has none.
[[nodiscard]] HttpRequest httpGet(std::string url, const HttpOptions& options = {});
[[nodiscard]] HttpRequest httpPost(std::string url, const HttpForm& form, const HttpOptions& options = {});

}  // namespace platform
