// What counts as a visible character and what is trimmed, by the shaping engine's tables.
#include "platform/ui/Unicode.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

TEST(UnicodeTest, VisibleCharactersCountBasesNotTheMarksJoinersAndBlanksAroundThem) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t visible;
  };
  // A base counts once with whatever attaches to it: three emoji linked by two joiners give 1, and
  // four regional indicators pair up into 2 flags. Marks count nothing without a base, yet a lone
  // skin tone counts as 1. Invalid bytes add nothing and do not end the count. That literal is
  // split because a hex escape would otherwise take the following b as another digit.
  const Case cases[] = {
      {"ASCII", "Kaa", 3},
      {"spaces", "  a b  ", 2},
      {"three zero-width spaces", "\u200B\u200B\u200B", 0},
      {"direction marks and joiners", "\u200E\u200F\u200C\u200D\u2060\u2061\u2064\uFEFF", 0},
      {"a soft hyphen and an Arabic letter mark", "\u00AD\u061C", 0},
      {"Hangul fillers and the blank braille pattern", "\u3164\u115F\u2800", 0},
      {"a precomposed and a decomposed e acute", "\u00E9e\u0301", 2},
      {"marks with no base", "\u0301\u0308\u0323", 0},
      {"marks after a space", " \u0301\u0301", 0},
      {"Han", "\u540D\u524D\u592A", 3},
      {"Hangul", "\uD55C\uAD6D", 2},
      {"Arabic with its vowel marks", "\u0645\u064F\u062D\u064E\u0645\u0651\u062F", 4},
      {"emoji", "\U0001F40D\U0001F600", 2},
      {"a skin tone on its base", "\U0001F44D\U0001F3FD", 1},
      {"a skin tone alone", "\U0001F3FD", 1},
      {"a family joined by zero-width joiners", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
      {"a heart with its emoji selector", "\u2764\uFE0F", 1},
      {"a flag: two regional indicators", "\U0001F1EB\U0001F1F7", 1},
      {"two flags", "\U0001F1EB\U0001F1F7\U0001F1EF\U0001F1F5", 2},
      {"invalid bytes",
       "a\xFF\xC3"
       "b",
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(unicode::visibleLength(c.text), c.visible) << c.what;
}

TEST(UnicodeTest, TrimmingRemovesBlanksAtTheEndsOnly) {
  struct Case {
    std::string text, trimmed;
  };
  // Blanks between visible characters survive, as in "a b", and a text of blanks alone trims to
  // the empty string.
  const Case cases[] = {
      {"  ab  ", "ab"},
      {"\t\u00A0\u3000a b\u2003", "a b"},      // tab, no-break, ideographic and em spaces
      {"\u200B\uFEFFKaa\u200D\u200B", "Kaa"},  // zero-width and format characters
      {"e\u0301 ", "e\u0301"},                 // a mark belongs to its letter
      {"\u2764\uFE0F\u200D", "\u2764\uFE0F"},  // the emoji selector stays, the dangling joiner goes
      {"\u200B\u200B\u200B", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(unicode::trimBlank(c.text), c.trimmed) << c.text;
}

TEST(UnicodeTest, ScriptsAndTheirDirections) {
  // The lookup takes one decoded code point, hence the U'' literals where the other tests pass
  // UTF-8 strings.
  EXPECT_EQ(unicode::script(U'a'), unicode::tag("Latn"));
  EXPECT_EQ(unicode::script(U'\u0639'), unicode::tag("Arab"));
  EXPECT_EQ(unicode::script(U'\u05D0'), unicode::tag("Hebr"));
  EXPECT_EQ(unicode::script(U'\u540D'), unicode::tag("Hani"));
  // Spaces and combining marks belong to no single script, so code that splits text by script has
  // to settle theirs from the characters around them.
  EXPECT_EQ(unicode::script(U' '), unicode::kCommon);
  EXPECT_EQ(unicode::script(U'\u0301'), unicode::kInherited);
  // Direction is asked of the script tag and not of a character, so a character's script must be
  // looked up first.
  EXPECT_TRUE(unicode::isRightToLeft(unicode::tag("Arab")));
  EXPECT_TRUE(unicode::isRightToLeft(unicode::tag("Hebr")));
  EXPECT_FALSE(unicode::isRightToLeft(unicode::tag("Latn")));
  EXPECT_FALSE(unicode::isRightToLeft(unicode::tag("Hani")));
}

}  // namespace
