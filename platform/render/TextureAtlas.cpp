/*
 * Packs small pictures into a few square textures. A page is cut from the top into shelves, and
 * pictures fill each shelf from left to right; space comes back only when a whole page is emptied.
 * allocate() picks a page, place() finds the spot on it, and handOut() clears that spot and
 * returns a region stamped with the page's generation. Emptying changes the generation, which
 * marks earlier regions as stale.
 */
#include "platform/render/TextureAtlas.h"

#include <algorithm>

namespace platform {

namespace {

constexpr int kShelfStep = 4;  // shelf heights are multiples of this: fewer, fuller shelves

}  // namespace

TextureAtlas::TextureAtlas(Settings settings) : settings_(settings) {
  settings_.pageSize = std::max(settings_.pageSize, 16);
  settings_.maxPages = std::clamp(settings_.maxPages, 1, 65535);
  settings_.padding = std::max(settings_.padding, 0);
  pages_.reserve(static_cast<std::size_t>(settings_.maxPages));
}

std::size_t TextureAtlas::bytes() const noexcept {
  std::size_t b = 0;
  for (const Page& p : pages_) b += p.texture->pixels().size();
  return b;
}

bool TextureAtlas::place(Page& page, int w, int h, RectI& out) {
  // The lowest shelf that is tall enough but not much taller, with room left on it.
  Shelf* best = nullptr;
  // The slack is a quarter of h but at least 4: h = 10 accepts shelves of 10 to 14, h = 40 up to
  // 50.
  for (Shelf& s : page.shelves)
    if (s.height >= h && s.height <= h + std::max(kShelfStep, h / 4) && settings_.pageSize - s.used >= w &&
        (!best || s.height < best->height))
      best = &s;
  if (!best) {
    const int height = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
    // A full shelf list counts as a full page, so push_back never reallocates.
    if (page.top + height > settings_.pageSize || page.shelves.size() == page.shelves.capacity()) return false;
    page.shelves.push_back({page.top, height, 0});
    page.top += height;
    best = &page.shelves.back();
  }
  out = {best->used, best->y, w, h};
  best->used += w;
  return true;
}

// The counter is shared by the pages, so two emptyings never give the same number. Old pixels stay
// until handOut() clears their spot.
void TextureAtlas::empty(Page& page) noexcept {
  page.shelves.clear();
  page.top = 0;
  page.generation = ++nextGeneration_;
}

void TextureAtlas::addPage() {
  Page& p = pages_.emplace_back();
  p.texture = std::make_unique<Texture>(settings_.pageSize, settings_.pageSize, settings_.name);
  p.shelves.reserve(static_cast<std::size_t>(settings_.pageSize / kShelfStep));
  p.generation = ++nextGeneration_;
}

TextureAtlas::Region TextureAtlas::allocate(int width, int height) {
  const int pad = settings_.padding;
  const int w = width + 2 * pad, h = height + 2 * pad;
  if (width <= 0 || height <= 0 || w > settings_.pageSize || h > settings_.pageSize) return {};
  if (settings_.eager)
    while (pages_.size() < static_cast<std::size_t>(settings_.maxPages)) addPage();
  // Regions go to the page filled last, then to an empty one, so a page holds pictures made
  // about the same time and the page used longest ago holds what is least likely to come back.
  RectI padded;
  // An index equal to the page count means none found yet; after addPage() the same value is the
  // new page's index.
  std::size_t index = pages_.size();
  if (current_ < pages_.size() && place(pages_[current_], w, h, padded)) index = current_;
  for (std::size_t i = 0; i < pages_.size() && index == pages_.size(); ++i)
    if (pages_[i].shelves.empty() && place(pages_[i], w, h, padded)) index = i;
  if (index == pages_.size()) {
    if (pages_.size() < static_cast<std::size_t>(settings_.maxPages)) {
      addPage();
    } else if (!settings_.reuseOldest) {
      return {};
    } else {
      // Reuse the page used longest ago, unless it was used this frame.
      auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                     [](const Page& a, const Page& b) { return a.lastUsed < b.lastUsed; });
      // If even the page used longest ago was used this frame, they all were, and none may be
      // emptied.
      if (oldest->lastUsed >= frame_) return {};
      empty(*oldest);
      ++recycled_;
      index = static_cast<std::size_t>(oldest - pages_.begin());
    }
    if (!place(pages_[index], w, h, padded)) return {};
  }
  return handOut(index, padded, width, height);
}

// The padding is cleared too but left out of the returned rectangle: 10 x 10 with padding 1 takes
// 12 x 12. The page becomes the one allocate() tries first.
TextureAtlas::Region TextureAtlas::handOut(std::size_t index, const RectI& padded, int width, int height) {
  const int pad = settings_.padding;
  current_ = index;
  Page& p = pages_[index];
  p.lastUsed = frame_;
  p.texture->view(padded).clear();
  p.texture->markDirty(padded);
  Region r;
  r.generation = p.generation;
  r.page = static_cast<std::uint16_t>(index);
  r.rect = {padded.x + pad, padded.y + pad, width, height};
  return r;
}

// Gives -1 when no page qualifies; with keepPagesInUse set, pages used this frame are passed over.
int TextureAtlas::oldestPage() const noexcept {
  int oldest = -1;
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if ((pages_[i].lastUsed < frame_ || !settings_.keepPagesInUse) &&
        (oldest < 0 || pages_[i].lastUsed < pages_[static_cast<std::size_t>(oldest)].lastUsed))
      oldest = static_cast<int>(i);
  return oldest;
}

// Ignores when the page was last used. Pixels worth keeping must be copied out first, since later
// allocations clear them.
void TextureAtlas::emptyPage(int page) noexcept {
  if (page < 0 || static_cast<std::size_t>(page) >= pages_.size()) return;
  empty(pages_[static_cast<std::size_t>(page)]);
  ++recycled_;
}

TextureAtlas::Region TextureAtlas::allocateOn(int page, int width, int height) {
  const int pad = settings_.padding;
  const int w = width + 2 * pad, h = height + 2 * pad;
  if (page < 0 || static_cast<std::size_t>(page) >= pages_.size() || width <= 0 || height <= 0) return {};
  RectI padded;
  if (!place(pages_[static_cast<std::size_t>(page)], w, h, padded)) return {};
  return handOut(static_cast<std::size_t>(page), padded, width, height);
}

// Keeps the pages and their textures for reuse.
void TextureAtlas::clear() noexcept {
  for (Page& p : pages_) empty(p);
}

}  // namespace platform
