/*
 * Builds the addresses and requests for storing, deleting and sharing one picture per
 * installation. The upload overloads for captures encode to PNG and pass the bytes to the first
 * overload, which posts the form. Upload, delete and share use the same device identifier, which
 * is what ties them to one picture.
 */
#include "services/ScreenshotServer.h"

#include "platform/device/Device.h"
#include "platform/net/ServerSettings.h"
#include "platform/net/Url.h"
#include "platform/render/Png.h"

using namespace platform;

std::string ScreenshotServer::uploadUrl() {
  const std::string& host = serverSettings().imageServer;
  return host.empty() ? std::string{} : joinUrl(host, kUploadPath);
}

std::string ScreenshotServer::fileName() { return deviceInfo().uniqueIdentifier + ".png"; }

HttpRequest ScreenshotServer::upload(std::string_view url, std::int64_t frameCount, std::vector<std::uint8_t> png) {
  HttpForm form;
  form.field("frameCount", std::to_string(frameCount));
  form.file("file", fileName(), "image/png", std::move(png));
  // kOptions allows 5 seconds to connect, 20 in total and a 65536-byte reply.
  return httpPost(std::string(url), form, kOptions);
}

HttpRequest ScreenshotServer::upload(std::string_view url, std::int64_t frameCount, const Texture& capture) {
  std::vector<std::uint8_t> png;
  // A failed encoding returns here, so no form is built or posted.
  if (!encodePng(capture, png)) return HttpRequest::failed("the capture does not encode as PNG");
  return upload(url, frameCount, std::move(png));
}

HttpRequest ScreenshotServer::upload(std::string_view url, std::int64_t frameCount, const RgbImage& capture) {
  std::vector<std::uint8_t> png;
  if (!encodePng(capture, png)) return HttpRequest::failed("the capture does not encode as PNG");
  return upload(url, frameCount, std::move(png));
}

HttpRequest ScreenshotServer::remove() {
  const std::string& host = serverSettings().imageServer;
  if (host.empty()) return HttpRequest::failed("no address");
  // The query carries the bare identifier without ".png", encoded so that special characters
  // cannot break the query.
  return httpGet(joinUrl(host, kDeletePath) + "?idd=" + urlEncode(deviceInfo().uniqueIdentifier), kOptions);
}

std::string ScreenshotServer::shareLink() {
  // Sharing has its own host setting, so the link can be empty while uploads have an address.
  const std::string& host = serverSettings().shareServer;
  if (host.empty()) return {};
  // The message is already in query form, with plus signs for spaces, so just the identifier is
  // encoded.
  return joinUrl(host, kSharePath) + "?imgid=" + urlEncode(deviceInfo().uniqueIdentifier) +
         "&msg=Wrendle+to+become+the+biggest+snake!&name=Twistrel";
}
