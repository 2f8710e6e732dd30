#pragma once
// Downloaded pictures a screen keeps: a budget of texture bytes over the pictures still in use,
// and one texture per address and box, shared by everything that shows it. The pool holds its
// textures weakly: a picture nobody shows any more is freed and its bytes count back, so
// replacing a picture costs the budget only while both are held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Picture.h"

namespace platform {

class PicturePool {
 public:
  explicit PicturePool(std::size_t budgetBytes = 0) : budget_(budgetBytes) {}

  void setBudget(std::size_t bytes) noexcept { budget_ = bytes; }
  [[nodiscard]] std::size_t budget() const noexcept { return budget_; }
  // Bytes of the pool's textures that are still held somewhere. Drops freed entries.
  [[nodiscard]] std::size_t heldBytes();

  // The texture kept for `key` at `fit` while something still holds it; else null.
  [[nodiscard]] std::shared_ptr<Texture> find(std::string_view key, const PictureFit& fit);
  // The texture kept for `key` at `fit`: the one held already, or `bytes` decoded to the fit.
  // A picture whose kept size would take the held bytes past the budget is refused
  // (OverBudget) before it is decoded; any other refusal is decodePicture's.
  [[nodiscard]] DecodedPicture obtain(std::string_view key, const PictureFit& fit, std::span<const std::uint8_t> bytes,
                                      const PictureLimits& limits);

 private:
  struct Entry {
    std::string key;
    PictureFit fit;
    std::weak_ptr<Texture> texture;
    std::size_t bytes = 0;
  };
  void dropFreed();

  std::size_t budget_;
  std::vector<Entry> entries_;  // a handful: one per picture on screen
};

}  // namespace platform
