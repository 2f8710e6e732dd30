// Which typed names start a match, and what is stored for them.
#include "menu/PlayerNameRule.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The count is of characters as a reader sees them, not of bytes or code points; the stored text
// keeps its inner marks and joiners.
TEST(PlayerNameRuleTest, ThreeVisibleCharactersAfterTrimmingAndNothingButUtf8IsStored) {
  struct Case {
    const char* what;
    std::string typed;
    // Empty when the name is refused; otherwise the exact bytes to be stored, trimmed and cleaned.
    std::optional<std::string> stored;
  };
  // The family emoji is five code points joined into one character, so with the letter it makes
  // two and fails. The dropped bytes include the first two of an unfinished three-byte character.
  // "ab" with two stray bytes is four bytes long but still two characters.
  const Case cases[] = {
      {"ASCII", "Kaa", "Kaa"},
      {"two letters", "Jo", std::nullopt},
      {"nothing", "", std::nullopt},
      {"three zero-width spaces", "\u200B\u200B\u200B", std::nullopt},
      {"two letters inside spaces", "  ab  ", std::nullopt},
      {"three letters inside spaces and zero-width spaces", " \u200BZo\u00EB\t\u200B ", "Zo\u00EB"},
      {"two letters padded with zero-width spaces", "a\u200B\u200Bb", std::nullopt},
      {"a letter with three combining marks", "a\u0301\u0302\u0303", std::nullopt},
      {"three decomposed accented letters", "e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301"},
      {"Han", "\u540D\u524D\u592A", "\u540D\u524D\u592A"},
      {"two Han", "\u592A\u90CE", std::nullopt},
      {"three emoji", "\U0001F40D\U0001F600\u2764\uFE0F", "\U0001F40D\U0001F600\u2764\uFE0F"},
      {"a family emoji and a letter", "\U0001F468\u200D\U0001F469\u200D\U0001F467a", std::nullopt},
      {"Arabic", "\u0639\u0644\u064A", "\u0639\u0644\u064A"},
      {"Arabic of two letters with vowel marks", "\u0639\u064E\u0644\u0651", std::nullopt},
      {"invalid bytes are dropped", "Z\xFFo\xC3\xAB\xE5\x90", "Zo\u00EB"},
      {"invalid bytes do not count", "ab\xFF\xFE", std::nullopt},
      {"a Hangul filler does not pass for a letter", "\u3164\u3164\u3164", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerNameRule::accept(c.typed), c.stored) << c.what;
}

}  // namespace
