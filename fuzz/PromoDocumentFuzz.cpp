// Any text as the promotion document: parsing and every read the launch screen makes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/PromoDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PromoDocument doc = parsePromoDocument(text);
  if (doc.ok() == doc.entries.empty()) __builtin_trap();  // a success has entries, a failure none
  std::size_t sink = 0;
  for (const PromoEntry& e : doc.entries) {
    sink += e.promoLink().size() + static_cast<std::size_t>(e.showsPanel()) + e.rateText().size();
    sink += static_cast<std::size_t>(e.rateLevel() & 1) + e.skinPageAdvert().size() + e.miniAdvert().size();
    sink += promoPictureUrl("http://127.0.0.1:8000/promo/Apps.xml", e.promoPicture()).size();
    for (int i = 0; i < 3; ++i)
      sink += e.miniLink(i).size() + promoPictureUrl("https://cdn.example/Apps.xml", e.miniPicture(i)).size();
  }
  return sink == static_cast<std::size_t>(-1) ? 1 : 0;
}
