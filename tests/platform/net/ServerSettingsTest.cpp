/*
 * Feeds settings text to the parser and checks both the values it keeps and the problems it lists,
 * then follows the same settings through a file on disk to the copy the process shares. The second
 * test changes that shared copy, so it hands back the earlier settings before it ends.
 */
#include "platform/net/ServerSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

TEST(ServerSettingsTest, FileLinesSetTheirKeysAndBadLinesAreSkippedWithTheirNumber) {
  const ServerSettingsParse p = parseServerSettings(
      "# servers for the test rig\n"
      "\n"
      "  promo-url = http://127.0.0.1:8000/Apps.xml   # served by scripts/promo-server\r\n"
      "image-server=https://img.example\n"
      "share-server = ftp://share.example\n"
      "colour = blue\n"
      "just words\n"
      "ca-bundle = /etc/ssl/certs/ca-certificates.crt\n"
      "image-server =\n");
  EXPECT_EQ(p.settings.promoUrl, "http://127.0.0.1:8000/Apps.xml");
  EXPECT_EQ(p.settings.imageServer, "https://img.example");
  EXPECT_EQ(p.settings.shareServer, "");
  EXPECT_EQ(p.settings.caBundle, "/etc/ssl/certs/ca-certificates.crt");
  EXPECT_FALSE(p.settings.offline());
  ASSERT_EQ(p.problems.size(), 4u);
  EXPECT_EQ(p.problems[0], "line 5: share-server needs an http:// or https:// address");
  EXPECT_EQ(p.problems[1], "line 6: colour is not a known setting");
  EXPECT_EQ(p.problems[2], "line 7: no '=' in 'just words'");
  EXPECT_EQ(p.problems[3], "line 9: image-server needs a value");
  EXPECT_TRUE(parseServerSettings("").settings.offline());
}

TEST(ServerSettingsTest, LoadReadsTheDataDirectoryFileAndAMissingOneIsOffline) {
  // The process id keeps runs going on at the same time out of each other's directory.
  const auto dir = std::filesystem::temp_directory_path() / ("twistrel-settings-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string dataDir = dir.string() + "/";
  EXPECT_TRUE(loadServerSettings(dataDir).offline());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // next load.
  std::ofstream(dir / kServerSettingsFile) << "share-server = https://share.example\n";
  EXPECT_EQ(loadServerSettings(dataDir).shareServer, "https://share.example");
  std::filesystem::remove_all(dir);

  const ServerSettings before = setServerSettings({.promoUrl = "https://p.example/Apps.xml"});
  EXPECT_EQ(serverSettings().promoUrl, "https://p.example/Apps.xml");
  setServerSettings(before);
}

}  // namespace
