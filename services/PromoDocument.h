#pragma once
// The promotion document read into entries: every element matched by "//apps/app" is one entry,
// and its first 13 child nodes are read strictly by position (names ignored, inner text only).
// Comments, processing instructions and non-blank text among the children take a position too;
// whitespace between elements does not. A document that is not well-formed, has no entry, or
// has an entry with fewer than 13 children is refused whole, before anything is applied.
// Entries are taken in order up to the limits; the entry that would pass one and every entry
// after it are left out (counted, their text never read), so each entry taken is applied whole.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PromoEntry {
  static constexpr int kChildren = 13;
  std::array<std::string, kChildren> children;  // inner texts by position, as written

  [[nodiscard]] std::string_view promoLink() const { return trimmed(0); }
  [[nodiscard]] std::string_view promoPicture() const { return trimmed(1); }
  // The panel is shown only for exactly "1".
  [[nodiscard]] bool showsPanel() const { return children[2] == "1"; }
  [[nodiscard]] std::int32_t rateLevel() const;  // the rating match count; 0 when not a decimal integer
  [[nodiscard]] const std::string& rateText() const { return children[4]; }
  [[nodiscard]] const std::string& skinPageAdvert() const { return children[5]; }  // "1": interstitial on the skin page
  [[nodiscard]] const std::string& miniAdvert() const { return children[6]; }      // "1": mini-advert panel shown
  // Mini-advert 0..2.
  [[nodiscard]] std::string_view miniLink(int i) const { return trimmed(7 + 2 * i); }
  [[nodiscard]] std::string_view miniPicture(int i) const { return trimmed(8 + 2 * i); }

 private:
  [[nodiscard]] std::string_view trimmed(int position) const;
};

// Every entry costs up to four picture requests one after another and writes the same remote
// settings and mini-advert buttons over the last entry's; every panel entry adds a large button,
// and the buttons stack in the panel's one frame, so only the top one is seen. Eight entries,
// four of them with a panel, is more than a promotion uses and keeps the launch screen's work
// and memory small whatever the document holds.
struct PromoLimits {
  int maxEntries = 8;
  int maxPanelEntries = 4;  // entries whose panel switch is "1"
};

enum class PromoFailure : std::uint8_t { None, NotWellFormed, NoEntry, TooFewChildren };

struct PromoDocument {
  std::vector<PromoEntry> entries;  // in document order, at most the limits; empty on failure
  int dropped = 0;                  // entries past a limit, left out
  PromoFailure failure = PromoFailure::None;
  std::string error;  // one line for a failure
  [[nodiscard]] bool ok() const noexcept { return failure == PromoFailure::None; }
};

[[nodiscard]] PromoDocument parsePromoDocument(std::string_view text, const PromoLimits& limits = {});
// Optional spaces, an optional sign, decimal digits, optional spaces, within 32 bits; else 0.
[[nodiscard]] std::int32_t parseRateLevel(std::string_view text) noexcept;
// A picture address of the document read against the document's own address, so a document
// can name its pictures relative to itself ("mini1.png"). Empty when it cannot be resolved.
[[nodiscard]] std::string promoPictureUrl(std::string_view documentUrl, std::string_view picture);
