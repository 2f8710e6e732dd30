// What the HTTP back ends (Http.cpp: curl, HttpBrowser.cpp: the page's fetch) share: forms and
// the engine's client.
#include "platform/net/Http.h"

#include "platform/core/Log.h"

namespace platform {

// Both kinds of part share one record type: a plain field leaves the file name and content type
// empty and sets the last flag to false. Returning *this lets calls be chained.
HttpForm& HttpForm::field(std::string name, std::string value) {
  parts_.push_back({std::move(name), std::move(value), {}, {}, false});
  return *this;
}

HttpForm& HttpForm::file(std::string name, std::string fileName, std::string contentType,
                         std::vector<std::uint8_t> bytes) {
  // The bytes go into the string by range, so its length comes from the vector and zero bytes
  // inside a file survive.
  parts_.push_back(
      {std::move(name), std::string(bytes.begin(), bytes.end()), std::move(fileName), std::move(contentType), true});
  return *this;
}

HttpRequest httpGet(std::string url, const HttpOptions& options) {
  // hasCurrent() is asked first, so current() is reached only when an engine exists. Without an
  // engine or module the call logs and returns a default HttpRequest.
  if (Engine::hasCurrent())
    if (HttpModule* m = Engine::current().findModule<HttpModule>()) return m->get(std::move(url), options);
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
