// The browser back end of HttpModule: the page's fetch() (web/library.js), one request per
// transfer, cancelled through an AbortController. Emscripten 3.1.6's own fetch library is not
// used: closing one of its requests frees it without stopping the request, whose callbacks then
// write into the freed memory. The page knows a request only by its number, so an answer for a
// request that was cancelled meanwhile finds nobody and is dropped.
//
// As on the desktop: only http and https addresses are asked for; the total timeout and the size
// cap hold (the body is read in chunks and the request stopped once it passes the cap); an answer
// is taken up by the pump of the next frame. The browser verifies TLS peers with its own roots
// (a CA bundle setting does not apply) and follows redirects itself: maxRedirects 0 refuses any,
// more allow the browser's own limit, and only to http and https.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/time/Routine.h"

extern "C" {
// web/library.js
int twistrel_http_start(const char* url, const char* method, const char* contentType, const void* body, int bodySize,
                        int timeoutMs, double maxBytes, int followRedirects);
void twistrel_http_cancel(int id);
}

namespace platform {

// How the page's request ended (web/library.js passes these numbers).
enum class PageOutcome : int { Answered = 1, NetworkError = 2, TooLarge = 3, TimedOut = 4 };

struct HttpTransfer {
  HttpModule* module = nullptr;  // set while the transfer waits in its module
  int id = 0;                    // the page's number for the request while it runs
  std::string url;
  std::string method = "GET";
  std::string contentType;  // of the request body
  std::string body;
  HttpResponse response;
  std::size_t cap = 0;
  int totalTimeoutMs = 0;
  int maxRedirects = 0;
  bool arrived = false;  // the page answered; the next pump finishes the transfer
  PageOutcome outcome = PageOutcome::NetworkError;
  bool done = false;

  void failNow(HttpOutcome o, std::string error) {
    response.outcome = o;
    response.error = std::move(error);
    done = true;
  }
};

namespace {

std::size_t g_liveRequests = 0;
// Transfers whose request runs in the page, for the page's answer to find by number.
std::vector<HttpTransfer*>& running() {
  static std::vector<HttpTransfer*> list;
  return list;
}

void stopRequest(HttpTransfer& t) {
  if (t.id == 0) return;
  twistrel_http_cancel(t.id);
  std::erase(running(), &t);
  t.id = 0;
  --g_liveRequests;
}

// A multipart/form-data body with a boundary that none of the parts holds.
std::string multipartBody(const HttpForm& form, std::string& boundary) {
  boundary = "twistrel-form-boundary";
  auto occurs = [&](const std::string& b) {
    for (const HttpForm::Part& p : form.parts())
      if (p.value.find(b) != std::string::npos || p.name.find(b) != std::string::npos) return true;
    return false;
  };
  for (int n = 0; occurs(boundary); ++n) boundary = "twistrel-form-boundary-" + std::to_string(n);
  std::string out;
  for (const HttpForm::Part& p : form.parts()) {
    out += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + "\"";
    if (p.isFile) {
      out += "; filename=\"" + p.fileName +
             "\"\r\nContent-Type: " + (p.contentType.empty() ? std::string("application/octet-stream") : p.contentType);
    }
    out += "\r\n\r\n" + p.value + "\r\n";
  }
  out += "--" + boundary + "--\r\n";
  return out;
}

// A header value fit to send: no line breaks or other controls.
bool plainHeaderText(const std::string& text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

}  // namespace

}  // namespace platform

// The page's answer to request `id`: `outcome` (PageOutcome), the status, the body (malloc'd by
// the page, taken over here), the response's content type and an error text (both malloc'd).
extern "C" EMSCRIPTEN_KEEPALIVE void twistrel_http_arrived(int id, int outcome, int status, char* body, int bodySize,
                                                           char* contentType, char* error) {
  using namespace platform;
  auto& list = running();
  const auto it = std::find_if(list.begin(), list.end(), [id](const HttpTransfer* t) { return t->id == id; });
  if (it != list.end()) {
    HttpTransfer& t = **it;
    list.erase(it);
    t.id = 0;
    --g_liveRequests;
    t.outcome = static_cast<PageOutcome>(outcome);
    t.response.status = status;
    if (body) t.response.body.assign(body, static_cast<std::size_t>(std::max(0, bodySize)));
    if (contentType) t.response.contentType = contentType;
    if (error) t.response.error = error;
    t.arrived = true;
  }
  std::free(body);
  std::free(contentType);
  std::free(error);
}

namespace platform {

// ---- HttpRequest --------------------------------------------------------------------------

namespace {
const HttpResponse& cancelledResponse() {
  static const HttpResponse r{HttpOutcome::Cancelled, 0, "no request", {}, {}};
  return r;
}
}  // namespace

HttpRequest::HttpRequest() noexcept = default;
HttpRequest::HttpRequest(std::unique_ptr<HttpTransfer> t) noexcept : transfer_(std::move(t)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    cancel();
    transfer_ = std::move(o.transfer_);
  }
  return *this;
}

HttpRequest::~HttpRequest() { cancel(); }

HttpRequest HttpRequest::failed(std::string error) {
  auto t = std::make_unique<HttpTransfer>();
  t->failNow(HttpOutcome::NetworkError, std::move(error));
  return HttpRequest(std::move(t));
}

bool HttpRequest::done() const noexcept { return !transfer_ || transfer_->done; }

const HttpResponse& HttpRequest::response() const noexcept {
  return transfer_ ? transfer_->response : cancelledResponse();
}

void HttpRequest::cancel() {
  if (!transfer_ || transfer_->done) return;
  if (transfer_->module) transfer_->module->detach(*transfer_);
  transfer_->failNow(HttpOutcome::Cancelled, "cancelled");
}

void HttpRequest::await_suspend(std::coroutine_handle<> h) const noexcept {
  RoutineRunner::suspendOnSignal(h, &transfer_->done);
}

HttpResponse HttpRequest::await_resume() noexcept {
  if (!transfer_) return cancelledResponse();
  return std::move(transfer_->response);
}

// ---- HttpModule ---------------------------------------------------------------------------

void HttpModule::MultiDeleter::operator()(void*) const noexcept {}

HttpModule::HttpModule(Engine&) { active_.reserve(8); }

HttpModule::~HttpModule() {
  while (!active_.empty()) {
    HttpTransfer& t = *active_.back();
    detach(t);
    t.failNow(HttpOutcome::Cancelled, "the engine shut down");
  }
}

std::size_t HttpModule::liveHandleCount() noexcept { return g_liveRequests; }

HttpRequest HttpModule::get(std::string url, const HttpOptions& options) {
  auto t = std::make_unique<HttpTransfer>();
  t->url = std::move(url);
  return start(std::move(t), options);
}

HttpRequest HttpModule::post(std::string url, const HttpForm& form, const HttpOptions& options) {
  auto t = std::make_unique<HttpTransfer>();
  t->url = std::move(url);
  t->method = "POST";
  for (const HttpForm::Part& p : form.parts()) {
    if (!plainHeaderText(p.name) || !plainHeaderText(p.fileName) || !plainHeaderText(p.contentType) ||
        p.name.find('"') != std::string::npos || p.fileName.find('"') != std::string::npos) {
      t->failNow(HttpOutcome::NetworkError, "form field '" + p.name + "' could not be built");
      return HttpRequest(std::move(t));
    }
  }
  std::string boundary;
  t->body = multipartBody(form, boundary);
  t->contentType = "multipart/form-data; boundary=" + boundary;
  return start(std::move(t), options);
}

HttpRequest HttpModule::start(std::unique_ptr<HttpTransfer> t, const HttpOptions& options) {
  if (t->url.empty()) {
    t->failNow(HttpOutcome::NetworkError, "no address");
    return HttpRequest(std::move(t));
  }
  if (!isHttpUrl(t->url)) {
    t->failNow(HttpOutcome::NetworkError, "not an http or https address: " + t->url);
    logInfo("http: refused %s", t->url.c_str());
    return HttpRequest(std::move(t));
  }
  t->cap = options.maxResponseBytes;
  t->totalTimeoutMs = std::max(1, options.totalTimeoutMs);
  t->maxRedirects = std::max(0, options.maxRedirects);
  t->id = twistrel_http_start(
      t->url.c_str(), t->method.c_str(), t->contentType.empty() ? nullptr : t->contentType.c_str(), t->body.data(),
      static_cast<int>(t->body.size()), t->totalTimeoutMs, static_cast<double>(t->cap), t->maxRedirects > 0 ? 1 : 0);
  if (t->id <= 0) {
    t->id = 0;
    t->failNow(HttpOutcome::NetworkError, "the transfer could not start");
    return HttpRequest(std::move(t));
  }
  ++g_liveRequests;
  running().push_back(t.get());
  t->body.clear();
  t->body.shrink_to_fit();
  t->module = this;
  active_.push_back(t.get());
  return HttpRequest(std::move(t));
}

void HttpModule::pollEvents(Engine&) {
  if (active_.empty()) return;
  for (std::size_t i = 0; i < active_.size();) {
    HttpTransfer& t = *active_[i];
    if (!t.arrived) {
      ++i;
      continue;
    }
    finish(t, static_cast<int>(t.outcome));  // takes it out of active_
  }
}

void HttpModule::finish(HttpTransfer& t, int outcome) {
  HttpResponse& r = t.response;
  switch (static_cast<PageOutcome>(outcome)) {
    case PageOutcome::Answered:
      if (r.status >= 200 && r.status < 300) {
        r.outcome = HttpOutcome::Success;
        r.error.clear();
      } else {
        r.outcome = HttpOutcome::HttpError;
        r.error = "HTTP " + std::to_string(r.status);
      }
      break;
    case PageOutcome::TooLarge:
      r.outcome = HttpOutcome::NetworkError;
      r.error = "response larger than " + std::to_string(t.cap) + " bytes";
      r.body.clear();
      break;
    case PageOutcome::TimedOut:
      r.outcome = HttpOutcome::NetworkError;
      r.error = "timed out (after " + std::to_string(t.totalTimeoutMs) + " ms)";
      r.body.clear();
      break;
    case PageOutcome::NetworkError:
      r.outcome = HttpOutcome::NetworkError;
      if (r.error.empty()) r.error = "network error";
      r.body.clear();
      break;
  }
  if (!r.ok()) logInfo("http: %s: %s", t.url.c_str(), r.error.c_str());
  detach(t);
  t.done = true;
}

void HttpModule::detach(HttpTransfer& t) {
  stopRequest(t);
  t.module = nullptr;
  auto it = std::find(active_.begin(), active_.end(), &t);
  if (it != active_.end()) {
    *it = active_.back();
    active_.pop_back();
  }
}

}  // namespace platform
#endif  // __EMSCRIPTEN__
