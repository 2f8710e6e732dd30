/*
 * Checks how the font library loads its main font and fallbacks, picks a face for a character,
 * caches opened fonts and reports files it can't use. The library's state is static and shared by
 * all the tests, so those that load a broken main font load the default again at the end. Error
 * lines are collected in a global list while an ErrorLog exists and are read after it has gone.
 * The damaged fonts are made at run time from the installed default font, which must therefore be
 * present.
 */
#include "platform/ui/FontLibrary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/Log.h"

using namespace platform;

namespace {

// Emptied only when an ErrorLog is created, so the lines remain readable after its scope has
// closed.
std::vector<std::string> g_errors;
void captureErrors(LogLevel level, const char* message) {
  if (level == LogLevel::Error) g_errors.emplace_back(message);
}

// Captures error lines for its lifetime.
struct ErrorLog {
  ErrorLog() {
    g_errors.clear();
    setLogSink(&captureErrors);
  }
  ~ErrorLog() { setLogSink(nullptr); }
  // A copy's destructor would reset the sink while the first object was still capturing.
  ErrorLog(const ErrorLog&) = delete;
  ErrorLog& operator=(const ErrorLog&) = delete;
};

bool mentions(const std::string& line, const std::string& what) { return line.find(what) != std::string::npos; }

TEST(FontLibraryTest, MissingFileFailsWithOneErrorNamingPathAndPackage) {
  bool ok = true;
  {
    ErrorLog log;
    ok = FontLibrary::init("/nonexistent/fonts/Missing-Bold.ttf");
    // Asked for inside the capture, so an extra error line from a lookup without a loaded font
    // would break the count of one below.
    EXPECT_EQ(FontLibrary::font(32), nullptr);
  }
  EXPECT_FALSE(ok);
  EXPECT_FALSE(FontLibrary::ready());
  ASSERT_EQ(g_errors.size(), 1u);
  EXPECT_TRUE(mentions(g_errors[0], "/nonexistent/fonts/Missing-Bold.ttf")) << g_errors[0];
  EXPECT_TRUE(mentions(g_errors[0], "fonts-dejavu-core")) << g_errors[0];
  ASSERT_TRUE(FontLibrary::init());  // the others need the real one back
}

// Damaged copies of the real font, written into a folder of the test's own.
class DamagedFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "twistrel-fonts-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the folder's
    // name is known only after the call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ifstream in(FontLibrary::kDefaultPath, std::ios::binary);
    real_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An unreadable font would leave the string empty. The size check also ensures that the
    // 20000-byte cut below really removes something.
    ASSERT_GT(real_.size(), 100000u);
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload does not throw, so a failed clean-up cannot keep the default font
    // from being loaded again.
    std::filesystem::remove_all(dir_, ec);
    ASSERT_TRUE(FontLibrary::init());
  }
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The real font with the bytes of one table (named by its tag) zeroed.
  [[nodiscard]] std::string withTableZeroed(const char* tag) const {
    // Works on a copy and keeps its length and table directory, so the other tables stay where the
    // directory says. A tag that isn't found returns the font unchanged.
    std::string f = real_;
    auto u16 = [&](std::size_t at) {
      // Font files are big-endian. Without the unsigned casts, bytes from 0x80 up could turn
      // negative and spoil the sum.
      return (static_cast<unsigned char>(f[at]) << 8) | static_cast<unsigned char>(f[at + 1]);
    };
    auto u32 = [&](std::size_t at) {
      return (static_cast<std::size_t>(u16(at)) << 16) | static_cast<std::size_t>(u16(at + 2));
    };
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
      // The directory starts after a 12-byte header with 16 bytes per table, so the second record
      // is at byte 28. Within a record the tag comes first, the offset is at 8 and the length at
      // 12.
      const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
      if (f.compare(record, 4, tag) != 0) continue;
      const std::size_t offset = u32(record + 8), length = u32(record + 12);
      std::fill(f.begin() + static_cast<std::ptrdiff_t>(offset),
                f.begin() + static_cast<std::ptrdiff_t>(offset + length), '\0');
    }
    return f;
  }
  std::filesystem::path dir_;
  std::string real_;
};

TEST_F(DamagedFontTest, AFontThatOpensButCannotDrawFailsWithOneErrorNamingPathAndPackage) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Ranges from files with no font structure to ones where a single table is blank. Each must end
  // in the same single error.
  const Case cases[] = {
      {"empty.ttf", ""},
      {"noise.ttf", std::string(4096, '\x5A')},
      {"cut.ttf", real_.substr(0, 20000)},
      {"no-outlines.ttf", withTableZeroed("glyf")},
      {"no-glyph-offsets.ttf", withTableZeroed("loca")},
      {"no-header.ttf", withTableZeroed("head")},
  };
  for (const Case& c : cases) {
    const std::string path = write(c.name, c.bytes);
    bool ok = true;
    {
      ErrorLog log;
      ok = FontLibrary::init(path);
      EXPECT_EQ(FontLibrary::font(24), nullptr) << c.name;
    }
    EXPECT_FALSE(ok) << c.name;
    EXPECT_FALSE(FontLibrary::ready()) << c.name;
    ASSERT_EQ(g_errors.size(), 1u) << c.name;
    EXPECT_TRUE(mentions(g_errors[0], path)) << g_errors[0];
    EXPECT_TRUE(mentions(g_errors[0], "fonts-dejavu-core")) << g_errors[0];
    EXPECT_TRUE(mentions(g_errors[0], "cannot draw")) << g_errors[0];
  }
}

TEST_F(DamagedFontTest, AMissingOrDamagedFallbackIsLoggedOnceAndLeftOut) {
  const std::string damaged = write("fallback.ttf", withTableZeroed("glyf"));
  const std::vector<FontLibrary::FontFile> fallbacks = {
      {"/nonexistent/fonts/NoFallback.ttf", "fonts-nothing"},
      {damaged, "fonts-broken"},
      {FontLibrary::defaultFallbacks()[0]},
  };
  {
    ErrorLog log;
    ASSERT_TRUE(FontLibrary::init(FontLibrary::kDefaultPath, fallbacks));
    ASSERT_TRUE(FontLibrary::init(FontLibrary::kDefaultPath, fallbacks));  // the same files: nothing new to say
  }
  // One line per unusable file, in list order, although init ran twice.
  ASSERT_EQ(g_errors.size(), 2u);
  EXPECT_TRUE(mentions(g_errors[0], "/nonexistent/fonts/NoFallback.ttf") && mentions(g_errors[0], "fonts-nothing"))
      << g_errors[0];
  EXPECT_TRUE(mentions(g_errors[1], damaged) && mentions(g_errors[1], "fonts-broken")) << g_errors[1];
  // Unusable fallbacks keep their place: the main font is face 0 and the list takes 1 to 3, so the
  // working one is 3.
  EXPECT_EQ(FontLibrary::faceCount(), 4);
  EXPECT_FALSE(FontLibrary::faceUsable(1));
  EXPECT_FALSE(FontLibrary::faceUsable(2));
  EXPECT_TRUE(FontLibrary::faceUsable(3));
  EXPECT_EQ(FontLibrary::faceFor(U'\u540D'), 3);  // 名: the one usable fallback
  EXPECT_EQ(FontLibrary::font(24, 0, 1), nullptr);
  EXPECT_NE(FontLibrary::font(24), nullptr);  // the main font still draws
}

TEST(FontLibraryTest, EachCharacterGoesToTheFirstFaceThatHasIt) {
  ASSERT_TRUE(FontLibrary::init());
  struct Case {
    char32_t cp;
    const char* file;  // the end of the face's path
  };
  const Case cases[] = {
      {U'W', "DejaVuSans-Bold.ttf"},
      {U'\u0639', "DejaVuSans-Bold.ttf"},        // ع: the main font has Arabic
      {U'\u540D', "DroidSansFallbackFull.ttf"},  // 名
      {U'\uFF37', "DroidSansFallbackFull.ttf"},  // Ｗ, fullwidth
      {U'\u3042', "DroidSansFallbackFull.ttf"},  // あ
      {U'\uD55C', "DroidSansFallback.ttf"},      // 한: missing from the full one
      {U'\U0001F40D', "Symbola_hint.ttf"},       // 🐍
      {U'\u0915', "DejaVuSans-Bold.ttf"},        // क: no face has it, the main font's box
  };
  for (const Case& c : cases) {
    const std::string& path = FontLibrary::facePath(FontLibrary::faceFor(c.cp));
    // The slash makes the whole file name count and not just its ending. The cast is needed
    // because C++20 streams don't print char32_t.
    EXPECT_TRUE(path.ends_with(std::string("/") + c.file)) << std::hex << static_cast<unsigned>(c.cp) << " " << path;
  }
}

TEST(FontLibraryTest, EachSizeAndOutlineOpensOnce) {
  ASSERT_TRUE(FontLibrary::init());
  // Earlier tests may have opened fonts already, so only the difference is checked.
  const int before = FontLibrary::openCount();
  auto* a = FontLibrary::font(23);
  auto* b = FontLibrary::font(23);
  auto* outlined = FontLibrary::font(23, 2);
  auto* fallback = FontLibrary::font(23, 0, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(fallback, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, outlined);
  EXPECT_NE(a, fallback);
  EXPECT_EQ(FontLibrary::font(23, 2), outlined);
  EXPECT_EQ(FontLibrary::font(23, 0, 1), fallback);
  EXPECT_EQ(FontLibrary::font(100000), FontLibrary::font(512));  // clamped
  // At most four new fonts: plain 23, outlined 23, fallback 23 and size 512. The bound is an upper
  // one because some may have been open before.
  EXPECT_LE(FontLibrary::openCount() - before, 4);
}

}  // namespace
