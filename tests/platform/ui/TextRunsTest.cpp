// Lines split into runs of one face, script and direction, in the order they are drawn.
#include "platform/ui/TextRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Unicode.h"

using namespace platform;

namespace {

// Face 1 draws Han, face 2 emoji and skin tones; face 0 the rest.
int fakeFace(char32_t cp) {
  if (cp >= 0x4E00 && cp <= 0x9FFF) return 1;
  if (cp >= 0x1F300 && cp <= 0x1FAFF) return 2;
  // The joiner U+200D and the mark U+0301 fall through to face 0, so when a joiner ends up in a
  // face 2 run, itemizeLine put it there and not this function.
  return 0;
}

// Packs four ASCII letters with the first in the top byte, so "Latn" becomes 0x4C61746E. The
// string must have at least four characters, since all four are read without a length check.
std::uint32_t tagOf(const char* s) {
  return (static_cast<std::uint32_t>(s[0]) << 24) | (static_cast<std::uint32_t>(s[1]) << 16) |
         (static_cast<std::uint32_t>(s[2]) << 8) | static_cast<std::uint32_t>(s[3]);
}

struct Expected {
  std::string text;
  int face;
  // Odd levels run right to left and even ones left to right: 1 is Arabic or Hebrew, 2 is digits
  // or Latin inside a right-to-left paragraph.
  int level;
  const char* script;
};

void expectRuns(const std::string& line, bool rtl, const std::vector<Expected>& want) {
  std::vector<TextRun> runs;
  itemizeLine(line, rtl, &fakeFace, runs);
  // A wrong count must stop here, because the loop indexes want by the position in runs. The
  // assertion leaves only this helper, so the calling test still goes on to its next case.
  ASSERT_EQ(runs.size(), want.size()) << line;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    // Start and length count bytes of the UTF-8 line, not characters.
    EXPECT_EQ(line.substr(runs[i].start, runs[i].length), want[i].text) << line << " run " << i;
    EXPECT_EQ(runs[i].face, want[i].face) << line << " run " << i;
    EXPECT_EQ(runs[i].level, want[i].level) << line << " run " << i;
    EXPECT_EQ(runs[i].script, tagOf(want[i].script)) << line << " run " << i;
  }
}

TEST(TextRunsTest, OneFontOneScriptOneDirectionPerRunInDrawingOrder) {
  struct Case {
    const char* what;
    std::string line;
    std::vector<Expected> runs;
  };
  // Runs are listed from left to right as drawn, so in right-to-left text the starts descend: the
  // emoji between Arabic letters gives starts 8, 4 and 0. An emoji has no script of its own and
  // takes one from its neighbours, staying "Zyyy" only when the line offers none.
  const Case cases[] = {
      {"plain text is one run", "Kaa 42!", {{"Kaa 42!", 0, 0, "Latn"}}},
      {"a fallback face between two runs of the main one",
       "ab\u540D\u524Dcd",
       {{"ab", 0, 0, "Latn"}, {"\u540D\u524D", 1, 0, "Hani"}, {"cd", 0, 0, "Latn"}}},
      {"Arabic words with the space between them",
       "\u0645\u062D\u0645\u062F \u0639\u0644\u064A",
       {{"\u0645\u062D\u0645\u062F \u0639\u0644\u064A", 0, 1, "Arab"}}},
      {"Arabic after Latin: the space stays with the Latin",
       "Ali \u0639\u0644\u064A",
       {{"Ali ", 0, 0, "Latn"}, {"\u0639\u0644\u064A", 0, 1, "Arab"}}},
      {"digits keep their order inside Arabic",
       "\u0639\u0644\u064A 123",
       {{"123", 0, 2, "Arab"}, {"\u0639\u0644\u064A ", 0, 1, "Arab"}}},
      {"two Arabic runs around an emoji read right to left",
       "\u0639\u0644\U0001F40D\u064A",
       {{"\u064A", 0, 1, "Arab"}, {"\U0001F40D", 2, 1, "Arab"}, {"\u0639\u0644", 0, 1, "Arab"}}},
      {"Hebrew", "\u05D3\u05E0\u05D4", {{"\u05D3\u05E0\u05D4", 0, 1, "Hebr"}}},
      {"a mark stays with its letter", "e\u0301", {{"e\u0301", 0, 0, "Latn"}}},
      {"a skin tone and joined emoji stay with the first emoji",
       "\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469",
       {{"\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469", 2, 0, "Zyyy"}}},
      {"a joiner does not pull in a character of another face",
       "\U0001F468\u200D\u540D",
       {{"\U0001F468\u200D", 2, 0, "Hani"}, {"\u540D", 1, 0, "Hani"}}},
      {"bytes that are not UTF-8 stay with the run before them",
       "ab\xFF\xC3"
       "cd",
       {{"ab\xFF\xC3"
         "cd",
         0, 0, "Latn"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRuns(c.line, paragraphIsRightToLeft(c.line), c.runs);
  }
}

TEST(TextRunsTest, TheParagraphDirectionOrdersRunsOfBothDirections) {
  const std::string mixed = "\u0639\u0644\u064A Ali";  // Arabic first: a right-to-left paragraph
  EXPECT_TRUE(paragraphIsRightToLeft(mixed));
  expectRuns(mixed, true, {{"Ali", 0, 2, "Latn"}, {"\u0639\u0644\u064A ", 0, 1, "Arab"}});
  // The same line in a left-to-right paragraph: the space takes the paragraph's direction.
  expectRuns(mixed, false, {{"\u0639\u0644\u064A", 0, 1, "Arab"}, {" Ali", 0, 0, "Latn"}});
  EXPECT_FALSE(paragraphIsRightToLeft("123 Ali \u0639\u0644\u064A"));
  EXPECT_FALSE(paragraphIsRightToLeft(""));
  EXPECT_TRUE(paragraphIsRightToLeft("12 \u05D3"));
  // Starting with two runs tells appending nothing apart from clearing the vector.
  std::vector<TextRun> runs(2);
  itemizeLine("", false, &fakeFace, runs);
  EXPECT_EQ(runs.size(), 2u) << "nothing appended for an empty line";
}

}  // namespace
