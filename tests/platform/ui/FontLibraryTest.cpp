/*
 * Checks two behaviours of the font library: a failed load reports one error and leaves the
 * library not ready, and an opened font is reused for the same size and outline. The library keeps
 * its state between calls and tests, so the failing test loads the default font again before it
 * ends.
 */
#include "platform/ui/FontLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

using namespace platform;

namespace {

std::vector<std::string> g_errors;
void captureErrors(LogLevel level, const char* message) {
  if (level == LogLevel::Error) g_errors.emplace_back(message);
}

TEST(FontLibraryTest, MissingFileFailsWithOneErrorNamingPathAndPackage) {
  g_errors.clear();
  setLogSink(&captureErrors);
  const bool ok = FontLibrary::init("/nonexistent/fonts/Missing-Bold.ttf");
  // Asking for a font after the failed load must not log a second error; the count below covers
  // both calls.
  EXPECT_EQ(FontLibrary::font(32), nullptr);
  setLogSink(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(FontLibrary::ready());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_NE(g_errors[0].find("/nonexistent/fonts/Missing-Bold.ttf"), std::string::npos) << g_errors[0];
  EXPECT_NE(g_errors[0].find("fonts-dejavu-core"), std::string::npos) << g_errors[0];
  ASSERT_TRUE(FontLibrary::init());  // the others need the real one back
}

TEST(FontLibraryTest, EachSizeAndOutlineOpensOnce) {
  ASSERT_TRUE(FontLibrary::init());
  const int before = FontLibrary::openCount();
  auto* a = FontLibrary::font(23);
  auto* b = FontLibrary::font(23);
  auto* outlined = FontLibrary::font(23, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, outlined);
  EXPECT_EQ(FontLibrary::font(23, 2), outlined);
  EXPECT_EQ(FontLibrary::font(100000), FontLibrary::font(512));  // clamped
  // At most three new fonts: 23 plain, 23 outlined and 512. Fewer if an earlier test already
  // opened one.
  EXPECT_LE(FontLibrary::openCount() - before, 3);
}

}  // namespace
