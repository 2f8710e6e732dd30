#pragma once
// The screenshot server's requests and the share link, for the share popup and the match
// manager's upload and delete. Hosts come from platform::serverSettings(); the picture is named
// by the installation's identifier (platform::deviceInfo()). Every function returns at once with
// an awaitable request; with no server set it has already failed ("no address").
//
//   HttpResponse r = co_await ScreenshotServer::upload(screenShotURL, Time::frameCount(), *capturedTexture);
//   if (!self) co_return;
//   if (r.ok()) isUploaded = true; else screenShotURL.clear();
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/Http.h"
#include "platform/render/RgbImage.h"
#include "platform/render/Texture.h"

class ScreenshotServer {
 public:
  static constexpr std::string_view kUploadPath = "/korvane/saveimage_snake/imagesave.php";
  static constexpr std::string_view kDeletePath = "/korvane/saveimage/imageremove.php";
  static constexpr std::string_view kSharePath = "/snakefb/forAllLevels.php";

  // The image server's upload address; empty when no image server is set.
  [[nodiscard]] static std::string uploadUrl();
  // The picture's file name on the server: the installation's identifier and ".png".
  [[nodiscard]] static std::string fileName();

  // POSTs the form: "frameCount" = `frameCount` in decimal, "file" = `png` as fileName(), image/png.
  [[nodiscard]] static platform::HttpRequest upload(std::string_view url, std::int64_t frameCount,
                                                    std::vector<std::uint8_t> png);
  // Encodes the capture as PNG first; a capture that does not encode fails the request at once.
  [[nodiscard]] static platform::HttpRequest upload(std::string_view url, std::int64_t frameCount,
                                                    const platform::Texture& capture);
  [[nodiscard]] static platform::HttpRequest upload(std::string_view url, std::int64_t frameCount,
                                                    const platform::RgbImage& capture);
  // GETs the delete script with "idd" = the installation's identifier.
  [[nodiscard]] static platform::HttpRequest remove();
  // The share link of the uploaded picture; empty when no share server is set.
  [[nodiscard]] static std::string shareLink();

  static constexpr platform::HttpOptions kOptions{
      .connectTimeoutMs = 5000, .totalTimeoutMs = 20000, .maxResponseBytes = 64u << 10};
};
