/*
 * Checks how server addresses get from a text file into the settings the engine uses. Parsing is
 * tested on strings first: good lines set their key, bad ones are skipped and reported by line
 * number. Loading is then tested on a real directory with the file absent, present and unreadable,
 * while a log sink collects the errors. Settings with no server address count as offline.
 */
#include "platform/net/ServerSettings.h"

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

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

TEST(ServerSettingsTest, AByteOrderMarkIsSkippedAndLinesThatAreNotTextAreSkippedWithoutTheirBytes) {
  const ServerSettingsParse p = parseServerSettings(
      "\xEF\xBB\xBFpromo-url = https://p.example/Apps.xml\r\n"
      "image-server = https://img.example/\x1b[2J\n"
      "share-server = https://share.example/caf\xE9\n"
      "ca-bundle = /etc/ssl/certs/ca-certificates.crt\n");
  EXPECT_EQ(p.settings.promoUrl, "https://p.example/Apps.xml");
  EXPECT_EQ(p.settings.imageServer, "");
  EXPECT_EQ(p.settings.shareServer, "");
  EXPECT_EQ(p.settings.caBundle, "/etc/ssl/certs/ca-certificates.crt");
  ASSERT_EQ(p.problems.size(), 2u);
  // The column counts from 1: 15 characters up to the address and 20 of address put the escape
  // character at 36. The message gives its code, not the raw byte, so a log cannot pass it on to a
  // terminal.
  EXPECT_EQ(p.problems[0], "line 2: not text (control character 0x1b at column 36)");
  EXPECT_EQ(p.problems[1], "line 3: not text (invalid UTF-8 at column 41)");
}

// Global because the log sink is a plain function pointer and cannot capture a test's local
// variable.
std::vector<std::string> g_logged;
void keepErrors(LogLevel level, const char* message) {
  if (level == LogLevel::Error) g_logged.emplace_back(message);
}

TEST(ServerSettingsTest, LoadReadsTheDataDirectoryFileAndAMissingOrUnreadableOneIsOffline) {
  const TempDir dir("settings");
  const std::string dataDir = dir.string() + "/";
  g_logged.clear();
  setLogSink(&keepErrors);
  EXPECT_TRUE(loadServerSettings(dataDir).offline());
  EXPECT_TRUE(g_logged.empty()) << "the file is optional";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // next line loads it.
  std::ofstream(dir / kServerSettingsFile) << "share-server = https://share.example\n";
  EXPECT_EQ(loadServerSettings(dataDir).shareServer, "https://share.example");
  std::filesystem::remove(dir / kServerSettingsFile);
  // A directory of the same name exists but cannot be read as a file, which must be logged, unlike
  // a missing file.
  std::filesystem::create_directory(dir / kServerSettingsFile);
  EXPECT_TRUE(loadServerSettings(dataDir).offline());
  // Restored before the assertion below, which would leave the test early on failure with the sink
  // still in place.
  setLogSink(nullptr);
  ASSERT_EQ(g_logged.size(), 1u);
  EXPECT_NE(g_logged[0].find("cannot read '" + dataDir + kServerSettingsFile + "' (is a directory)"), std::string::npos)
      << g_logged[0];

  Engine engine;
  EXPECT_TRUE(serverSettings().offline());
  setServerSettings({.promoUrl = "https://p.example/Apps.xml"});
  EXPECT_EQ(serverSettings().promoUrl, "https://p.example/Apps.xml");
}

}  // namespace
