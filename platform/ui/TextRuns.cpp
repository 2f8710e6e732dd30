#include "platform/ui/TextRuns.h"

#include <algorithm>

#include "platform/ui/Unicode.h"
#include "platform/ui/Utf8.h"

namespace platform {
namespace {

// Bidirectional classes, reduced.
enum Kind : std::uint8_t { Left, Right, Number, Neutral };

constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr std::uint8_t kBorrowed = 0x80;  // while resolving: the script was taken from a neighbour

// Stays in the run of the character before it.
bool attaches(char32_t cp) {
  return cp == kZeroWidthJoiner || unicode::isMark(cp) || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F);
}

bool sharedScript(std::uint32_t s) {
  return s == unicode::kCommon || s == unicode::kInherited || s == unicode::kUnknown;
}

Kind kindOf(char32_t cp, std::uint32_t script) {
  if (unicode::isDigit(cp)) return Number;
  if (sharedScript(script)) return Neutral;
  return unicode::isRightToLeft(script) ? Right : Left;
}

// Segments are written into `runs` first, with the kind kept in `level` until levels resolve.
struct Segment {
  std::vector<TextRun>& runs;
  std::size_t first;
  [[nodiscard]] std::size_t count() const { return runs.size() - first; }
  TextRun& at(std::size_t i) { return runs[first + i]; }
};

}  // namespace

bool paragraphIsRightToLeft(std::string_view text) noexcept {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = utf8::decode(text, i);
    if (cp == utf8::kInvalid || unicode::isDigit(cp)) continue;
    const std::uint32_t s = unicode::script(cp);
    if (!sharedScript(s)) return unicode::isRightToLeft(s);
  }
  return false;
}

void itemizeLine(std::string_view line, bool paragraphRtl, FaceForCodePoint faceFor, std::vector<TextRun>& runs) {
  Segment seg{runs, runs.size()};

  // 1. Segments of one face, one kind and one script, in logical order. Shared characters take
  //    the script before them (after them at the start of the line).
  std::uint32_t lastScript = unicode::kCommon;
  bool afterJoiner = false;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::decode(line, i);
    const auto bytes = static_cast<std::uint32_t>(i - at);
    const bool joined = afterJoiner;
    afterJoiner = cp == kZeroWidthJoiner;
    if (seg.count() > 0 && (cp == utf8::kInvalid || attaches(cp))) {
      seg.at(seg.count() - 1).length += bytes;
      continue;
    }
    const auto face = static_cast<std::uint8_t>(cp == utf8::kInvalid ? 0 : faceFor(cp));
    // The next part of a joined emoji stays with the first where the same font draws it.
    if (joined && seg.count() > 0 && seg.at(seg.count() - 1).face == face) {
      seg.at(seg.count() - 1).length += bytes;
      continue;
    }
    std::uint32_t s = cp == utf8::kInvalid ? unicode::kCommon : unicode::script(cp);
    const bool shared = sharedScript(s);
    const auto kind = static_cast<std::uint8_t>((cp == utf8::kInvalid ? Neutral : kindOf(cp, s)) |
                                                (shared ? kBorrowed : 0));
    if (shared) s = lastScript;
    else lastScript = s;
    if (seg.count() > 0) {
      TextRun& prev = seg.at(seg.count() - 1);
      if (prev.face == face && prev.level == kind && prev.script == s) {
        prev.length += bytes;
        continue;
      }
    }
    runs.push_back({static_cast<std::uint32_t>(at), bytes, s, face, kind});
  }
  const std::size_t n = seg.count();
  if (n == 0) return;
  // Leading shared characters take the first script that follows them.
  std::uint32_t next = unicode::kCommon;
  for (std::size_t k = n; k-- > 0;) {
    TextRun& r = seg.at(k);
    if (r.script == unicode::kCommon) r.script = next;
    else next = r.script;
  }
  auto kindOfRun = [&](std::size_t k) { return static_cast<Kind>(seg.at(k).level & ~kBorrowed); };
  auto setKind = [&](std::size_t k, Kind kind) {
    seg.at(k).level = static_cast<std::uint8_t>(kind | (seg.at(k).level & kBorrowed));
  };

  // 2. Resolve kinds to levels. A number after left-to-right letters (or at the start of a
  //    left-to-right paragraph) counts as a letter; neutrals take the direction of both sides
  //    when they agree (numbers count as right to left there), the paragraph's otherwise.
  const Kind paragraph = paragraphRtl ? Right : Left;
  Kind strong = paragraph;
  for (std::size_t k = 0; k < n; ++k) {
    const Kind kind = kindOfRun(k);
    if (kind == Left || kind == Right) strong = kind;
    else if (kind == Number && strong == Left) setKind(k, Left);
  }
  auto side = [](Kind kind) { return kind == Left ? Left : Right; };
  for (std::size_t k = 0; k < n;) {
    if (kindOfRun(k) != Neutral) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < n && kindOfRun(end) == Neutral) ++end;
    const Kind before = k == 0 ? paragraph : side(kindOfRun(k - 1));
    const Kind after = end == n ? paragraph : side(kindOfRun(end));
    const Kind resolved = before == after ? before : paragraph;
    for (std::size_t j = k; j < end; ++j) setKind(j, resolved);
    k = end;
  }
  const std::uint8_t base = paragraphRtl ? 1 : 0;
  for (std::size_t k = 0; k < n; ++k) {
    TextRun& r = seg.at(k);
    const bool borrowed = (r.level & kBorrowed) != 0;
    switch (kindOfRun(k)) {
      case Left: r.level = static_cast<std::uint8_t>(base + base); break;  // 0, or 2 inside right to left
      case Right: r.level = 1; break;
      default: r.level = 2; break;  // a number among right-to-left letters
    }
    if (borrowed) r.level |= kBorrowed;
  }
  // Shared characters that went the other way from the run whose script they took take the
  // script of the run they now go with.
  for (std::size_t k = 0; k < n; ++k) {
    TextRun& r = seg.at(k);
    if ((r.level & kBorrowed) == 0) continue;
    r.level &= static_cast<std::uint8_t>(~kBorrowed);
    const bool withBefore = k > 0 && (seg.at(k - 1).level & ~kBorrowed) == r.level;
    if (!withBefore && k + 1 < n && (seg.at(k + 1).level & ~kBorrowed) == r.level) r.script = seg.at(k + 1).script;
  }

  // 3. Neighbours that now agree in face, script and level become one run (they shape together).
  std::size_t out = 0;
  for (std::size_t k = 1; k < n; ++k) {
    TextRun& last = seg.at(out);
    const TextRun& r = seg.at(k);
    if (r.face == last.face && r.script == last.script && r.level == last.level &&
        last.start + last.length == r.start) {
      last.length += r.length;
    } else {
      seg.at(++out) = r;
    }
  }
  runs.resize(seg.first + out + 1);

  // 4. Visual order: from the highest level down to 1, reverse every stretch at that level or above.
  const auto begin = runs.begin() + static_cast<std::ptrdiff_t>(seg.first);
  std::uint8_t highest = 0;
  for (auto it = begin; it != runs.end(); ++it) highest = std::max(highest, it->level);
  for (std::uint8_t level = highest; level >= 1; --level) {
    for (auto it = begin; it != runs.end();) {
      if (it->level < level) {
        ++it;
        continue;
      }
      auto end = it;
      while (end != runs.end() && end->level >= level) ++end;
      std::reverse(it, end);
      it = end;
    }
  }
}

}  // namespace platform
