#pragma once
// Screen capture into a 24-bit RGB image, and images to textures and sprites. For a window the
// frame can be read between the end of drawing and the present, i.e. from an end-of-frame
// routine; offscreen back ends keep their last frame.
#include <memory>
#include <string>

#include "platform/math/Vector3.h"
#include "platform/render/RgbImage.h"
#include "platform/render/Texture.h"

namespace platform {

class RenderModule;

// The last finished frame of the current engine's render back end; empty when there is no
// engine, no render module, or its back end draws nothing.
[[nodiscard]] RgbImage captureScreen();
// The same into a caller-owned image (reuses its buffer); false leaves `out` unchanged.
bool captureScreen(RenderModule& module, RgbImage& out);

// An RGBA texture of the image (alpha 255); null for an empty image.
[[nodiscard]] std::shared_ptr<Texture> textureFromRgb(const RgbImage& image, std::string name = {});
// A new texture holding a copy of `region` (texture pixels, rows from the top) of the image;
// the region is clipped to the image; null when nothing is left.
[[nodiscard]] std::shared_ptr<Texture> textureFromRgbRegion(const RgbImage& image, RectI region, std::string name = {});
// A sprite showing `region` of the texture (clipped to it); null when the region is empty.
[[nodiscard]] std::shared_ptr<Sprite> spriteFromRegion(std::shared_ptr<Texture> texture, RectI region,
                                                       Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
// A sprite of its own texture cut from the image.
[[nodiscard]] std::shared_ptr<Sprite> spriteFromRgbRegion(const RgbImage& image, RectI region,
                                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);

}  // namespace platform
