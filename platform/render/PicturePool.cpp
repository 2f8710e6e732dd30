/*
 * Shares decoded textures by key and fit, and refuses new ones that would pass a byte budget.
 * Entries hold weak references, so a texture stops counting once its last user lets go. obtain
 * looks for a live match, weighs the size promised by the header, then decodes and records the
 * result.
 */
#include "platform/render/PicturePool.h"

#include <algorithm>

namespace platform {

void PicturePool::dropFreed() {
  std::erase_if(entries_, [](const Entry& e) { return e.texture.expired(); });
}

std::size_t PicturePool::heldBytes() {
  dropFreed();
  std::size_t held = 0;
  for (const Entry& e : entries_) held += e.bytes;
  return held;
}

std::shared_ptr<Texture> PicturePool::find(std::string_view key, const PictureFit& fit) {
  // An expired entry stays until the next heldBytes call, so a failed lock moves on to later
  // entries.
  for (const Entry& e : entries_)
    if (e.fit == fit && e.key == key)
      if (std::shared_ptr<Texture> t = e.texture.lock()) return t;
  return nullptr;
}

DecodedPicture PicturePool::obtain(std::string_view key, const PictureFit& fit, std::span<const std::uint8_t> bytes,
                                   const PictureLimits& limits) {
  DecodedPicture d;
  // A hit ignores `bytes`, so one key must stand for one picture.
  if ((d.texture = find(key, fit))) return d;
  // Only a picture that would decode is weighed: any other gets decodePicture's own refusal.
  const PictureHeader h = readPictureHeader(bytes);
  if (!bytes.empty() && bytes.size() <= limits.maxBytes && h.width > 0 && h.height > 0 && h.width <= limits.maxWidth &&
      h.height <= limits.maxHeight) {
    const std::size_t need = fittedPictureSize({h.width, h.height}, fit).bytes();
    const std::size_t held = heldBytes();
    if (held + need > budget_) {
      d.failure = PictureFailure::OverBudget;
      d.error = std::to_string(need) + " bytes more would pass the budget of " + std::to_string(budget_) + " (" +
                std::to_string(held) + " held)";
      return d;
    }
  }
  d = decodePicture(bytes, limits, std::string(key), fit);
  // Failures are not recorded, so the same key is tried afresh next time.
  if (d.ok()) entries_.push_back({std::string(key), fit, d.texture, d.texture->pixels().size()});
  return d;
}

}  // namespace platform
