#pragma once
// Many small pictures in a few large textures ("pages"), placed by a shelf packer. The GPU path
// draws everything on one page in one batch; the software path gets a picture without a texture
// of its own; and once the pages exist nothing more is allocated. When every page is full, the
// page used longest ago is emptied and reused: its regions go stale (alive() turns false) and
// their owners paint them again when next needed. A page used in the current frame is never
// emptied, so a region drawn this frame keeps its pixels until the next beginFrame().
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

class TextureAtlas {
 public:
  struct Settings {
    int pageSize = 512;  // pixels per side
    int maxPages = 8;
    int padding = 1;  // transparent pixels kept around each region (filters read past edges)
    const char* name = "atlas";
    bool eager = false;  // make every page with the first region, so none is made during play
    // When every page is full: empty the page used longest ago and go on there. Off, allocate()
    // fails instead and the owner makes room (emptyPage, allocateOn), keeping what it still uses.
    bool reuseOldest = true;
    // Never empty a page used this frame: right for batches that read their pages later. A
    // renderer that draws each copy before the next picture is made can have it off.
    bool keepPagesInUse = true;
  };
  // A handed-out rectangle; empty (false) when nothing could be given.
  struct Region {
    std::uint32_t generation = 0;  // of its page when handed out; 0: no region
    std::uint16_t page = 0;
    RectI rect;  // inside the padding, in page pixels
    explicit operator bool() const noexcept { return generation != 0; }
  };

  explicit TextureAtlas(Settings settings);
  TextureAtlas() : TextureAtlas(Settings{}) {}

  // Starts a frame: pages used from now on count as used this frame.
  void beginFrame() noexcept { ++frame_; }
  // A cleared region of w x h pixels, its page marked for upload there; empty when it is larger
  // than a page or when every page is full and was used this frame. Allocates only while pages
  // are still being created.
  [[nodiscard]] Region allocate(int width, int height);
  // The page used longest ago (and not in this frame while pages in use are kept); -1 when none.
  [[nodiscard]] int oldestPage() const noexcept;
  // False for a page used this frame while pages in use are kept.
  [[nodiscard]] bool mayEmpty(int page) const noexcept {
    return page >= 0 && static_cast<std::size_t>(page) < pages_.size() &&
           (!settings_.keepPagesInUse || pages_[static_cast<std::size_t>(page)].lastUsed < frame_);
  }
  // Empties a page for reuse: its regions go stale.
  void emptyPage(int page) noexcept;
  // A cleared region on that page only; empty when it does not fit there.
  [[nodiscard]] Region allocateOn(int page, int width, int height);
  // False once the region's page was emptied for reuse.
  [[nodiscard]] bool alive(const Region& r) const noexcept {
    return r && r.page < pages_.size() && pages_[r.page].generation == r.generation;
  }
  // Marks the region's page as used this frame (call for each region drawn).
  void touch(const Region& r) noexcept {
    if (alive(r)) pages_[r.page].lastUsed = frame_;
  }
  // The page texture a region lies on.
  [[nodiscard]] Texture& texture(const Region& r) noexcept { return *pages_[r.page].texture; }
  // Where to paint a region's pixels.
  [[nodiscard]] PixelView pixels(const Region& r) noexcept { return pages_[r.page].texture->view(r.rect); }

  [[nodiscard]] std::size_t pageCount() const noexcept { return pages_.size(); }
  [[nodiscard]] std::size_t bytes() const noexcept;
  // Pages emptied for reuse so far (steady churn means the pages are too few).
  [[nodiscard]] std::uint64_t recycledPages() const noexcept { return recycled_; }
  [[nodiscard]] const Settings& settings() const noexcept { return settings_; }
  // Forgets every region (their pages stay allocated).
  void clear() noexcept;

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int used = 0;  // width taken from the left
  };
  struct Page {
    std::unique_ptr<Texture> texture;
    std::vector<Shelf> shelves;  // capacity reserved when the page is made
    int top = 0;                 // first row below the last shelf
    std::uint32_t generation = 1;
    std::int64_t lastUsed = 0;
  };
  [[nodiscard]] bool place(Page& page, int w, int h, RectI& out);
  void addPage();
  // Clears and hands out a placed region of `index`.
  Region handOut(std::size_t index, const RectI& padded, int width, int height);
  void empty(Page& page) noexcept;

  Settings settings_;
  std::vector<Page> pages_;
  std::size_t current_ = 0;  // the page filled last
  std::int64_t frame_ = 1;
  std::uint64_t recycled_ = 0;
  std::uint32_t nextGeneration_ = 1;
};

}  // namespace platform
