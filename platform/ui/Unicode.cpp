#include "platform/ui/Unicode.h"

#include <hb.h>

#include "platform/ui/Utf8.h"

namespace platform::unicode {
namespace {

hb_unicode_funcs_t* funcs() {
  static hb_unicode_funcs_t* const f = hb_unicode_funcs_get_default();
  return f;
}

hb_unicode_general_category_t category(char32_t cp) { return hb_unicode_general_category(funcs(), cp); }

constexpr char32_t kZeroWidthJoiner = 0x200D;

bool isEmojiModifier(char32_t cp) { return cp >= 0x1F3FB && cp <= 0x1F3FF; }
bool isRegionalIndicator(char32_t cp) { return cp >= 0x1F1E6 && cp <= 0x1F1FF; }
bool isTag(char32_t cp) { return cp >= 0xE0020 && cp <= 0xE007F; }  // emoji flag sequences

}  // namespace

bool isBlank(char32_t cp) noexcept {
  switch (cp) {
    case 0x115F:
    case 0x1160:
    case 0x3164:
    case 0xFFA0:  // Hangul fillers
    case 0x2800:  // the empty braille pattern
      return true;
    default: break;
  }
  switch (category(cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
    case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
    case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
      return !isTag(cp);  // tags are Cf but belong to the flag before them
    default: return false;
  }
}

bool isMark(char32_t cp) noexcept {
  switch (category(cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK: return true;
    default: return false;
  }
}

bool isDigit(char32_t cp) noexcept { return category(cp) == HB_UNICODE_GENERAL_CATEGORY_DECIMAL_NUMBER; }

std::uint32_t script(char32_t cp) noexcept { return static_cast<std::uint32_t>(hb_unicode_script(funcs(), cp)); }

bool isRightToLeft(std::uint32_t s) noexcept {
  return hb_script_get_horizontal_direction(static_cast<hb_script_t>(s)) == HB_DIRECTION_RTL;
}

std::size_t visibleLength(std::string_view s) noexcept {
  std::size_t count = 0;
  bool base = false;      // the current character has a visible base
  bool joining = false;   // a zero-width joiner after a base: the next character joins it
  bool openFlag = false;  // one regional indicator seen: the next one completes the flag
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = utf8::decode(s, i);
    if (cp == utf8::kInvalid) continue;
    if (cp == kZeroWidthJoiner) {
      joining = base;
      continue;
    }
    if (isMark(cp) || isTag(cp) || (isEmojiModifier(cp) && base)) continue;  // with its base, or nothing alone
    if (isBlank(cp)) {
      base = joining = openFlag = false;
      continue;
    }
    if (joining) {
      joining = false;
      continue;
    }
    if (isRegionalIndicator(cp)) {
      openFlag = !openFlag;
      if (!openFlag) continue;  // the flag's second half
    } else {
      openFlag = false;
    }
    ++count;
    base = true;
  }
  return count;
}

std::string_view trimBlank(std::string_view s) noexcept {
  std::size_t first = s.size(), end = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::decode(s, i);
    if (cp != utf8::kInvalid && isBlank(cp)) continue;
    if (first == s.size()) first = at;
    end = i;
  }
  return first < end ? s.substr(first, end - first) : std::string_view();
}

}  // namespace platform::unicode
