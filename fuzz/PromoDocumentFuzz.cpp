// Any text as the promotion document: parsing and every read the launch screen makes, under the
// default limits and under small ones (so the cut at a limit is reached often).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/PromoDocument.h"

namespace {

std::size_t check(const PromoDocument& doc, const PromoLimits& limits) {
  if (doc.ok() == doc.entries.empty()) __builtin_trap();  // a success has entries, a failure none
  if (doc.dropped < 0 || (!doc.ok() && doc.dropped != 0)) __builtin_trap();
  if (doc.entries.size() > static_cast<std::size_t>(limits.maxEntries)) __builtin_trap();
  int panels = 0;
  std::size_t sink = 0;
  for (const PromoEntry& e : doc.entries) {
    panels += e.showsPanel() ? 1 : 0;
    sink += e.promoLink().size() + static_cast<std::size_t>(e.showsPanel()) + e.rateText().size();
    sink += static_cast<std::size_t>(e.rateLevel() & 1) + e.skinPageAdvert().size() + e.miniAdvert().size();
    sink += promoPictureUrl("http://127.0.0.1:8000/promo/Apps.xml", e.promoPicture()).size();
    for (int i = 0; i < 3; ++i)
      sink += e.miniLink(i).size() + promoPictureUrl("https://cdn.example/Apps.xml", e.miniPicture(i)).size();
  }
  if (panels > limits.maxPanelEntries) __builtin_trap();
  return sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PromoLimits small{.maxEntries = 2, .maxPanelEntries = 1};
  const PromoDocument full = parsePromoDocument(text);
  const PromoDocument cut = parsePromoDocument(text, small);
  if (full.failure != cut.failure) __builtin_trap();  // the limits never change whether a document is taken
  if (full.ok() && full.entries.size() + static_cast<std::size_t>(full.dropped) !=
                       cut.entries.size() + static_cast<std::size_t>(cut.dropped))
    __builtin_trap();
  const std::size_t sink = check(full, {}) + check(cut, small);
  return sink == static_cast<std::size_t>(-1) ? 1 : 0;
}
