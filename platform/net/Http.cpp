/*
 * Runs HTTP transfers on one libcurl multi handle without blocking the calling thread. get and
 * post build an HttpTransfer, start configures its curl handle and adds it to the multi handle,
 * and pollEvents drives the running transfers and passes ended ones to finish, which fills in the
 * response. The HttpRequest returned to the caller owns the transfer, while curl and the module's
 * active_ list hold only raw pointers to it. A running transfer must therefore go through detach
 * before it is freed, which cancel and the module's destructor see to. The done flag is set last
 * and is what a waiting routine watches.
 */
#include "platform/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/time/Routine.h"

namespace platform {

namespace {

// curl_global_init once for the process, cleaned up at exit.
struct CurlGlobal {
  bool ok;
  CurlGlobal() : ok(curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
    if (!ok) logError("http: libcurl did not initialise");
  }
  ~CurlGlobal() {
    if (ok) curl_global_cleanup();
  }
};

bool curlReady() {
  // Initialised on the first call and kept until exit; a failure is remembered, not retried.
  static CurlGlobal global;
  return global.ok;
}

// Raised by hand after each successful curl_easy_init and lowered by EasyDeleter, so a new place
// that creates a handle must raise it too. It is not atomic.
std::size_t g_liveHandles = 0;

struct EasyDeleter {
  void operator()(CURL* easy) const noexcept {
    curl_easy_cleanup(easy);
    --g_liveHandles;
  }
};
struct MimeDeleter {
  void operator()(curl_mime* mime) const noexcept { curl_mime_free(mime); }
};
std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user);

}  // namespace

// Must stay at one address while it runs: curl keeps pointers to it and to errorBuffer, and a
// waiting routine keeps one to done. Held by unique_ptr, it stays put when its HttpRequest is
// moved.
struct HttpTransfer {
  HttpModule* module = nullptr;  // set while the transfer is in the module's multi handle
  std::unique_ptr<CURL, EasyDeleter> easy;
  std::unique_ptr<curl_mime, MimeDeleter> mime;
  std::string url;
  HttpResponse response;
  std::size_t cap = 0;
  int totalTimeoutMs = 0;
  // Set by writeBody, since curl itself reports the stop only as a general write error.
  bool tooLarge = false;
  bool done = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // Only records the result; a transfer that is in the multi handle has to be detached first.
  void failNow(HttpOutcome outcome, std::string error) {
    response.outcome = outcome;
    response.error = std::move(error);
    done = true;
  }
};

namespace {

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<HttpTransfer*>(user);
  const std::size_t n = size * count;
  // Tested before appending, so the body never passes the cap. With cap 10 and 8 bytes held, a
  // chunk of 2 is taken and a chunk of 3 ends the transfer.
  if (t.response.body.size() + n > t.cap) {
    t.tooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t.response.body.append(data, n);
  return n;
}

}  // namespace

// ---- HttpForm -----------------------------------------------------------------------------

HttpForm& HttpForm::field(std::string name, std::string value) {
  parts_.push_back({std::move(name), std::move(value), {}, {}, false});
  return *this;
}

HttpForm& HttpForm::file(std::string name, std::string fileName, std::string contentType,
                         std::vector<std::uint8_t> bytes) {
  // The string serves as a byte container here; post passes its size along, so zero bytes in a
  // file survive.
  parts_.push_back(
      {std::move(name), std::string(bytes.begin(), bytes.end()), std::move(fileName), std::move(contentType), true});
  return *this;
}

// ---- HttpRequest --------------------------------------------------------------------------

namespace {
const HttpResponse& cancelledResponse() {
  // Static, because response() hands out a reference even when the request has no transfer.
  static const HttpResponse r{HttpOutcome::Cancelled, 0, "no request", {}, {}};
  return r;
}
}  // namespace

HttpRequest::HttpRequest() noexcept = default;
HttpRequest::HttpRequest(std::unique_ptr<HttpTransfer> t) noexcept : transfer_(std::move(t)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;

HttpRequest& HttpRequest::operator=(HttpRequest&& o) noexcept {
  if (this != &o) {
    // The old transfer is about to be freed by the assignment, so curl and active_ must let go of
    // it first.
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
  // A finished transfer has already been detached, and its response must stay as it is.
  if (!transfer_ || transfer_->done) return;
  if (transfer_->module) transfer_->module->detach(*transfer_);
  transfer_->failNow(HttpOutcome::Cancelled, "cancelled");
}

void HttpRequest::await_suspend(std::coroutine_handle<> h) const noexcept {
  // Reached only when await_ready was false, so transfer_ is not null.
  RoutineRunner::suspendOnSignal(h, &transfer_->done);
}

HttpResponse HttpRequest::await_resume() noexcept {
  if (!transfer_) return cancelledResponse();
  // The strings are moved out, so a later response() or second await no longer finds the body
  // there.
  return std::move(transfer_->response);
}

// ---- HttpModule ---------------------------------------------------------------------------

void HttpModule::MultiDeleter::operator()(void* multi) const noexcept {
  curl_multi_cleanup(static_cast<CURLM*>(multi));
}

HttpModule::HttpModule(Engine&) {
  // Global initialisation has to succeed before other curl calls. Without a multi handle the
  // module still works, but start turns each request into a failure.
  if (curlReady()) multi_.reset(curl_multi_init());
  if (!multi_) logError("http: no curl multi handle; every request will fail");
  active_.reserve(8);
}

HttpModule::~HttpModule() {
  // Requests may outlive the module, so each is detached and marked cancelled; its module pointer
  // is then null and a later cancel leaves the dead module alone. Each detach shortens active_,
  // which ends the loop, and curl wants the easy handles removed before multi_ is cleaned up.
  while (!active_.empty()) {
    HttpTransfer& t = *active_.back();
    detach(t);
    t.failNow(HttpOutcome::Cancelled, "the engine shut down");
  }
}

std::size_t HttpModule::liveHandleCount() noexcept { return g_liveHandles; }

HttpRequest HttpModule::get(std::string url, const HttpOptions& options) {
  auto t = std::make_unique<HttpTransfer>();
  t->url = std::move(url);
  return start(std::move(t), options);
}

HttpRequest HttpModule::post(std::string url, const HttpForm& form, const HttpOptions& options) {
  auto t = std::make_unique<HttpTransfer>();
  t->url = std::move(url);
  if (!isHttpUrl(t->url) || !multi_) return start(std::move(t), options);  // fails there
  // A mime form is tied to an easy handle, so it is created here already; start sees it and makes
  // no second one.
  t->easy.reset(curl_easy_init());
  if (t->easy) ++g_liveHandles;
  if (t->easy) t->mime.reset(curl_mime_init(t->easy.get()));
  // Also covers a failed easy handle, since mime then stays null.
  if (!t->mime) {
    t->failNow(HttpOutcome::NetworkError, "out of memory for the form");
    return HttpRequest(std::move(t));
  }
  for (const HttpForm::Part& p : form.parts()) {
    curl_mimepart* part = curl_mime_addpart(t->mime.get());
    // curl copies the names and data, so the caller's form may go away once post returns.
    if (!part || curl_mime_name(part, p.name.c_str()) != CURLE_OK ||
        curl_mime_data(part, p.value.data(), p.value.size()) != CURLE_OK ||
        (p.isFile && (curl_mime_filename(part, p.fileName.c_str()) != CURLE_OK ||
                      curl_mime_type(part, p.contentType.empty() ? "application/octet-stream"
                                                                 : p.contentType.c_str()) != CURLE_OK))) {
      t->failNow(HttpOutcome::NetworkError, "form field '" + p.name + "' could not be built");
      return HttpRequest(std::move(t));
    }
  }
  // curl does not take ownership of the form; t->mime has to live as long as the handle uses it.
  curl_easy_setopt(t->easy.get(), CURLOPT_MIMEPOST, t->mime.get());
  return start(std::move(t), options);
}

// The common last step of get and post. Every failure comes back as a request that is already
// done, with its reason in the response.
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
  if (!multi_) {
    t->failNow(HttpOutcome::NetworkError, "no HTTP client");
    return HttpRequest(std::move(t));
  }
  if (!t->easy) {
    t->easy.reset(curl_easy_init());
    if (t->easy) ++g_liveHandles;
  }
  if (!t->easy) {
    t->failNow(HttpOutcome::NetworkError, "no curl handle");
    return HttpRequest(std::move(t));
  }
  CURL* e = t->easy.get();
  t->cap = options.maxResponseBytes;
  t->totalTimeoutMs = options.totalTimeoutMs;
  curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
  // Lets pollEvents get from a finished curl handle back to its transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  // Keeps curl from using signals for timeouts, which is unsuitable in a process with several
  // threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "Twistrel/1.0");
  // To curl, 0 means its own default here and no limit at all for the total timeout below, so 0
  // and negative values become 1 ms.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, options.connectTimeoutMs)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, options.totalTimeoutMs)));
  // Stops a transfer early when the server announces too large a size; writeBody catches bodies of
  // unannounced length.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxResponseBytes));
  // With maxRedirects 0 a 302 is simply the final answer, which finish reports as "HTTP 302";
  // exceeding a positive limit is a curl error and so a NetworkError.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, options.maxRedirects)));
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  // 2 demands that the certificate match the host name.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.caBundle.c_str());
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_.get()), e) != CURLM_OK) {
    t->easy.reset();
    t->mime.reset();
    t->failNow(HttpOutcome::NetworkError, "the transfer could not start");
    return HttpRequest(std::move(t));
  }
  // Set only after the add succeeded, because cancel takes a non-null module as the sign that
  // detach is needed.
  t->module = this;
  active_.push_back(t.get());
  return HttpRequest(std::move(t));
}

void HttpModule::pollEvents(Engine&) {
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_.get());
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  // One perform can end several transfers, so the queue is drained.
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    // The result code is passed by value because msg becomes invalid once finish removes the
    // handle.
    if (priv) finish(*static_cast<HttpTransfer*>(priv), static_cast<int>(msg->data.result));
  }
}

void HttpModule::finish(HttpTransfer& t, int curlCode) {
  HttpResponse& r = t.response;
  CURL* e = t.easy.get();
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  char* type = nullptr;
  // The text belongs to the curl handle, so it is copied before detach frees that.
  if (curl_easy_getinfo(e, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
  const auto code = static_cast<CURLcode>(curlCode);
  // curl counts any complete answer as OK, so the status decides: 204 is a success, while 404
  // becomes an HttpError that keeps its body.
  if (code == CURLE_OK && status >= 200 && status < 300) {
    r.outcome = HttpOutcome::Success;
  } else if (code == CURLE_OK) {
    r.outcome = HttpOutcome::HttpError;
    r.error = "HTTP " + std::to_string(status);
  } else {
    r.outcome = HttpOutcome::NetworkError;
    // The cap can be hit in writeBody or by curl's own size check; both give the same error and
    // drop the partial body.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      r.error = "response larger than " + std::to_string(t.cap) + " bytes";
      r.body.clear();
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
      r.error = "timed out (" + std::string(t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code)) + ")";
    } else {
      r.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
    }
  }
  if (!r.ok()) logInfo("http: %s: %s", t.url.c_str(), r.error.c_str());
  detach(t);  // the handle goes as soon as the response is in
  // Comes last so that whoever sees done finds a complete response.
  t.done = true;
}

void HttpModule::detach(HttpTransfer& t) {
  // Removal from the multi handle must precede freeing the easy handle, and the form goes after
  // the handle that refers to it.
  if (t.easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_.get()), t.easy.get());
  t.easy.reset();
  t.mime.reset();
  t.module = nullptr;
  // The last entry fills the gap, so order is not kept: detaching A from [A, B, C] leaves [C, B].
  auto it = std::find(active_.begin(), active_.end(), &t);
  if (it != active_.end()) {
    *it = active_.back();
    active_.pop_back();
  }
}

// ---- free functions -----------------------------------------------------------------------

HttpRequest httpGet(std::string url, const HttpOptions& options) {
  if (Engine::hasCurrent())
    if (HttpModule* m = Engine::current().findModule<HttpModule>()) return m->get(std::move(url), options);
  // url is moved only on the path that returns above, so it is still whole here. The empty request
  // returned next is done at once, with outcome Cancelled.
  logError("http: no HTTP module in the engine; GET %s fails", url.c_str());
  return {};
}

HttpRequest httpPost(std::string url, const HttpForm& form, const HttpOptions& options) {
  if (Engine::hasCurrent())
    if (HttpModule* m = Engine::current().findModule<HttpModule>()) return m->post(std::move(url), form, options);
  logError("http: no HTTP module in the engine; POST %s fails", url.c_str());
  return {};
}

}  // namespace platform
