// Text files a person hands the program: reading them with the reason they cannot be read, the
// byte-order mark, and telling text from bytes that are not.
#include "platform/core/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace platform;
using namespace std::literals;

namespace {

TEST(TextFileTest, LinesOfUtf8WithTabsAndCarriageReturnsAreTextAndOthersSayWhereTheyStop) {
  struct Case {
    std::string_view line;
    const char* why;  // "" when text
  };
  const Case cases[] = {
      {"", ""},
      {"wait 1", ""},
      {"\twait\t1\r", ""},
      {"caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x90\x8D \xEF\xBF\xBD", ""},  // two, three and four bytes
      {"\xC2\xA0non-breaking", ""},                                    // U+00A0, just past the C1 controls
      {"\xEF\xBB\xBFmid-line mark", ""},                               // U+FEFF is a character
      {"ab\0c"sv, "not text (NUL byte at column 3)"},
      {"\x01", "not text (control character 0x01 at column 1)"},
      {"red \x1b[31m", "not text (control character 0x1b at column 5)"},
      {"a\fb", "not text (control character 0x0c at column 2)"},
      {"del\x7f", "not text (control character 0x7f at column 4)"},
      {"x\xC2\x85y", "not text (control character 0x85 at column 2)"},  // U+0085, a C1 control
      {"caf\xE9", "not text (invalid UTF-8 at column 4)"},              // Latin-1
      {"\x80", "not text (invalid UTF-8 at column 1)"},                 // a lone continuation byte
      {"\xC0\xAF", "not text (invalid UTF-8 at column 1)"},             // overlong '/'
      {"\xE0\x80\xAF", "not text (invalid UTF-8 at column 1)"},         // overlong, three bytes
      {"ok\xED\xA0\x80", "not text (invalid UTF-8 at column 3)"},       // a UTF-16 surrogate
      {"\xF4\x90\x80\x80", "not text (invalid UTF-8 at column 1)"},     // past U+10FFFF
      {"\xF5\x80\x80\x80", "not text (invalid UTF-8 at column 1)"},
      {"\xFF\xFE", "not text (invalid UTF-8 at column 1)"},
      {"cut \xE2\x86", "not text (invalid UTF-8 at column 5)"},  // a sequence the line ends inside
      {"\xC3(", "not text (invalid UTF-8 at column 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(whyNotText(c.line), c.why) << testing::PrintToString(std::string(c.line));
}

TEST(TextFileTest, OnlyALeadingByteOrderMarkIsSkipped) {
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBFwait 1"), "wait 1");
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF"), "");
  EXPECT_EQ(withoutByteOrderMark("wait 1\n\xEF\xBB\xBF"), "wait 1\n\xEF\xBB\xBF");
  EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
}

TEST(TextFileTest, AFileIsReadWholeOrTheErrorNamesThePathAndWhy) {
  const TempDir dir("text-file");
  const std::string bytes = "wait 1\r\n\0\xFF"s + std::string(5000, 'x');  // more than one read's worth
  std::ofstream(dir / "script.txt", std::ios::binary) << bytes;
  std::ofstream(dir / "empty.txt", std::ios::binary);
  fs::create_directories(dir / "folder");

  const TextFileRead read = readTextFile((dir / "script.txt").string());
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.text, bytes);
  EXPECT_TRUE(readTextFile((dir / "empty.txt").string()));

  struct Case {
    const char* name;
    std::size_t maxBytes;
    const char* why;
    bool missing;
  };
  const Case cases[] = {
      {"folder", kMaxTextFileBytes, "(is a directory)", false},
      {"nothing-here", kMaxTextFileBytes, "(no such file or directory)", true},
      {"script.txt", 4096, "(larger than 4096 bytes)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (dir / c.name).string();
    const TextFileRead failed = readTextFile(path, c.maxBytes);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error, "cannot read '" + path + "' " + c.why);
    EXPECT_TRUE(failed.text.empty());
    EXPECT_EQ(failed.missing, c.missing);
  }
  EXPECT_EQ(readTextFile((dir / "script.txt").string(), bytes.size()).text, bytes);  // exactly the limit
}

}  // namespace
