/*
 * Copies a back end's finished frame into an RGB image, and cuts textures and sprites out of such
 * images. The whole-image and sprite-from-image calls both go through textureFromRgbRegion, which
 * expands the pixels into a new texture. Regions are clipped first, and one with nothing left is
 * logged and gives null.
 */
#include "platform/render/Capture.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderModule.h"

namespace platform {

namespace {

// Clips by edges, so cutting off the left or top also shrinks the size: {-10, 5, 30, 20} in a 100
// x 20 image gives {0, 5, 20, 15}. A region wholly outside gets zero width or height, which
// callers test for.
RectI clipTo(RectI r, int width, int height) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, width), y1 = std::min(r.y + r.h, height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

bool captureScreen(RenderModule& module, RgbImage& out) {
  RenderBackend& b = module.backend();
  if (!b.drawsPixels()) return false;
  RgbImage shot;
  shot.pixels.swap(out.pixels);  // reuse the caller's buffer
  if (!b.capture(shot.pixels, shot.width, shot.height)) {
    // Hands the borrowed buffer back; the caller's width and height were not touched.
    out.pixels.swap(shot.pixels);
    return false;
  }
  out = std::move(shot);
  return true;
}

RgbImage captureScreen() {
  RgbImage image;
  if (!Engine::hasCurrent()) return image;
  RenderModule* m = Engine::current().findModule<RenderModule>();
  if (m) captureScreen(*m, image);
  return image;
}

std::shared_ptr<Texture> textureFromRgb(const RgbImage& image, std::string name) {
  return textureFromRgbRegion(image, {0, 0, image.width, image.height}, std::move(name));
}

std::shared_ptr<Texture> textureFromRgbRegion(const RgbImage& image, RectI region, std::string name) {
  // The size check keeps the copy loop from reading past a pixel buffer shorter than the
  // dimensions claim.
  if (image.empty() || image.pixels.size() < image.byteSize()) {
    logError("CAPTURE: empty image");
    return nullptr;
  }
  const RectI r = clipTo(region, image.width, image.height);
  if (r.w <= 0 || r.h <= 0) {
    logError("CAPTURE: region %d,%d %dx%d lies outside the image", region.x, region.y, region.w, region.h);
    return nullptr;
  }
  auto t = Texture::create(r.w, r.h, std::move(name));
  std::uint8_t* dst = t->data();
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* src = image.at(r.x, r.y + y);
    for (int x = 0; x < r.w; ++x, src += 3, dst += 4) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  t->markDirty();
  return t;
}

std::shared_ptr<Sprite> spriteFromRegion(std::shared_ptr<Texture> texture, RectI region, Vector2 pivot,
                                         float pixelsPerUnit) {
  if (!texture) return nullptr;
  const RectI r = clipTo(region, texture->width(), texture->height());
  if (r.w <= 0 || r.h <= 0) {
    logError("CAPTURE: sprite region %d,%d %dx%d lies outside the texture", region.x, region.y, region.w, region.h);
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->name = texture->name();
  s->texture = std::move(texture);
  s->rect = r;
  s->pivot = pivot;
  // Zero, negative and NaN scales all fail the comparison and become 100.
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  return s;
}

std::shared_ptr<Sprite> spriteFromRgbRegion(const RgbImage& image, RectI region, Vector2 pivot, float pixelsPerUnit) {
  auto t = textureFromRgbRegion(image, region);
  if (!t) return nullptr;
  // Taken before the move below empties t; the texture is already cut to the region, so the sprite
  // spans all of it.
  const RectI whole{0, 0, t->width(), t->height()};
  return spriteFromRegion(std::move(t), whole, pivot, pixelsPerUnit);
}

}  // namespace platform
