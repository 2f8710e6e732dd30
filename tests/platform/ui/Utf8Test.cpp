// Decoding and cleaning of UTF-8 as it comes from the platform, a script or a stored value.
#include "platform/ui/Utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

TEST(Utf8Test, DecodesWellFormedSequencesAndStepsOneByteOverAnythingElse) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<char32_t> decoded;  // kInvalid for each byte that starts no sequence
  };
  const char32_t X = utf8::kInvalid;
  // The literals are split before "b" because b is a hex digit: written as one, \x80b would be
  // read as a single escape.
  const Case cases[] = {
      {"ASCII", "Ab", {U'A', U'b'}},
      {"two to four bytes", "\xC3\xA9\xE5\x90\x8D\xF0\x9F\x90\x8D", {U'\u00E9', U'\u540D', U'\U0001F40D'}},
      {"the last scalar", "\xF4\x8F\xBF\xBF", {U'\U0010FFFF'}},
      {"a stray continuation",
       "a\x80"
       "b",
       {U'a', X, U'b'}},
      {"a lead byte cut by the end", "a\xE5\x90", {U'a', X, X}},
      {"a lead byte cut by ASCII",
       "\xE5\x90"
       "b",
       {X, X, U'b'}},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", {X, X, X, X, X}},
      {"a surrogate", "\xED\xA0\x80", {X, X, X}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}},
      {"bytes never used", "\xFE\xFF", {X, X}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    // The loop has no step of its own: decode moves i forward, by a whole sequence or by one byte
    // when it returns kInvalid, so "a\xE5\x90" takes three calls.
    for (std::size_t i = 0; i < c.bytes.size();) got.push_back(utf8::decode(c.bytes, i));
    EXPECT_EQ(got, c.decoded) << c.what;
    // Validity is derived from the same table: a string counts as valid exactly when none of its
    // expected entries is kInvalid.
    EXPECT_EQ(utf8::isValid(c.bytes), std::find(c.decoded.begin(), c.decoded.end(), X) == c.decoded.end()) << c.what;
  }
}

TEST(Utf8Test, DroppingInvalidBytesKeepsEveryWellFormedCharacter) {
  EXPECT_EQ(utf8::dropInvalid("Zo\xC3\xAB"), "Zo\xC3\xAB");
  // Both kinds of damage go in one pass: the \xFF in the middle and the two bytes of a sequence
  // cut by the end.
  EXPECT_EQ(utf8::dropInvalid("Z\xFFo\xC3\xAB\xE5\x90"), "Zo\xC3\xAB");
  EXPECT_EQ(utf8::dropInvalid("\xED\xA0\x80\xE5\x90\x8D"), "\xE5\x90\x8D");
  EXPECT_EQ(utf8::dropInvalid("\x80\x80\x80"), "");
  std::string encoded;
  for (char32_t cp : {U'A', U'\u00E9', U'\u540D', U'\U0001F40D'}) utf8::append(encoded, cp);
  EXPECT_EQ(encoded, "A\xC3\xA9\xE5\x90\x8D\xF0\x9F\x90\x8D");
}

}  // namespace
