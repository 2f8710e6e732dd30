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
  for (Shelf& s : page.shelves)
    if (s.height >= h && s.height <= h + std::max(kShelfStep, h / 4) && settings_.pageSize - s.used >= w &&
        (!best || s.height < best->height))
      best = &s;
  if (!best) {
    const int height = (h + kShelfStep - 1) / kShelfStep * kShelfStep;
    if (page.top + height > settings_.pageSize || page.shelves.size() == page.shelves.capacity()) return false;
    page.shelves.push_back({page.top, height, 0});
    page.top += height;
    best = &page.shelves.back();
  }
  out = {best->used, best->y, w, h};
  best->used += w;
  return true;
}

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
  RectI padded;
  std::size_t index = pages_.size();
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (place(pages_[i], w, h, padded)) {
      index = i;
      break;
    }
  if (index == pages_.size()) {
    if (pages_.size() < static_cast<std::size_t>(settings_.maxPages)) {
      addPage();
    } else {
      // Reuse the page used longest ago, unless it was used this frame.
      auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                     [](const Page& a, const Page& b) { return a.lastUsed < b.lastUsed; });
      if (oldest->lastUsed >= frame_) return {};
      empty(*oldest);
      ++recycled_;
      index = static_cast<std::size_t>(oldest - pages_.begin());
    }
    if (!place(pages_[index], w, h, padded)) return {};
  }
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

void TextureAtlas::clear() noexcept {
  for (Page& p : pages_) empty(p);
}

}  // namespace platform
