/*
 * Checks the stored device identifier, the device info an engine starts with, and which addresses
 * the URL opener accepts. The identifier tests use a temporary directory as the data directory,
 * and the opener runs in Record mode, where accepted addresses are listed instead of opened.
 * Device info and the list of recorded addresses are read through the current engine, so those
 * tests create one first.
 */
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/device/UrlOpener.h"

#include <gtest/gtest.h>

#include <memory>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/TempDir.h"

using namespace platform;

namespace {

TEST(DeviceTest, IdentifierIsMadeOnceKeptAndRemadeWhenDamaged) {
  const TempDir dir("device");
  const std::string dataDir = dir.string() + "/";

  const std::string first = loadOrCreateDeviceId(dataDir);
  EXPECT_TRUE(isValidDeviceId(first)) << first;
  EXPECT_EQ(loadOrCreateDeviceId(dataDir), first);  // the next launch

  // Overwrites the stored identifier with text that fails validation; the next call must replace
  // it, and the call after that must return the replacement.
  std::ofstream(dir / kDeviceIdFile, std::ios::trunc) << "not-an-id\n";
  const std::string remade = loadOrCreateDeviceId(dataDir);
  EXPECT_TRUE(isValidDeviceId(remade));
  EXPECT_NE(remade, first);
  EXPECT_EQ(loadOrCreateDeviceId(dataDir), remade);
  // No temporary file may be left beside the identifier once it has been written.
  EXPECT_FALSE(std::filesystem::exists(dir / (std::string(kDeviceIdFile) + ".tmp")));

  std::set<std::string> fresh;
  for (int i = 0; i < 50; ++i) fresh.insert(loadOrCreateDeviceId(""));  // no data directory: one per run
  EXPECT_EQ(fresh.size(), 50u);
  // Empty, 31 digits instead of 32, upper-case digits, and a last character that is not
  // hexadecimal.
  for (const char* bad :
       {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789ABCDEF", "0123456789abcdef0123456789abcdeg"})
    EXPECT_FALSE(isValidDeviceId(bad)) << bad;
}

TEST(DeviceTest, InfoDefaultsToARandomIdentifierAndTheDefaultApplication) {
  Engine engine;
  const DeviceInfo& info = deviceInfo();
  EXPECT_TRUE(isValidDeviceId(info.uniqueIdentifier));
  EXPECT_EQ(info.applicationIdentifier, kDefaultApplicationId);
  setDeviceInfo({"00112233445566778899aabbccddeeff", "org.example.game"});
  EXPECT_EQ(deviceInfo().uniqueIdentifier, "00112233445566778899aabbccddeeff");
}

TEST(UrlOpenerTest, OnlyWebAndStoreAddressesAreAcceptedAndTestsOnlyRecordThem) {
  auto engine = std::make_unique<Engine>();
  // An assertion rather than an expectation: in another mode the test ends here, before any
  // address reaches open().
  ASSERT_EQ(UrlOpener::mode(), UrlOpener::Mode::Record);
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched without regard to case, something must follow the slashes, and a space
  // or line break anywhere refuses the address.
  const Case cases[] = {
      {"https://play.example/store/apps/details?id=com.twistrel.game", true},
      {"http://127.0.0.1:8000/", true},
      {"market://details?id=com.twistrel.game", true},
      {"MARKET://details?id=x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"market:", false},
      {"https://", false},
      {"https://ex ample.org", false},
      {"https://example.org/\n--flag", false},
      {"", false},
  };
  // Collects the accepted addresses in call order, so a refused one that was recorded anyway would
  // show up as a difference.
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(UrlOpener::allowed(c.url), c.allowed);
    EXPECT_EQ(UrlOpener::open(c.url), c.allowed ? UrlOpener::Result::Recorded : UrlOpener::Result::Refused);
    if (c.allowed) expected.emplace_back(c.url);
  }
  EXPECT_EQ(UrlOpener::recorded(), expected);
  // The new engine is built before the old one is destroyed, so the two exist together for a
  // moment.
  engine = std::make_unique<Engine>();
  EXPECT_TRUE(UrlOpener::recorded().empty()) << "a new engine's opener";
}

}  // namespace
