#pragma once
// The narrow drawing interface every back end implements (SDL renderer on a window, SDL software
// renderer on an offscreen surface, or nothing at all). Coordinates are output pixels, y down.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Texture.h"

namespace platform {

enum class BlendMode { Alpha, Additive, None };

struct Vertex2D {
  Vector2 position;  // output pixels
  Color color;
  Vector2 uv;  // 0..1 over the whole texture
};

// The output's pixels in memory, for back ends that draw into memory on the CPU: 32-bit words
// 0xAARRGGBB (alpha undefined on outputs without one), rows `stride` words apart, and the clip
// in force.
struct OutputPixels {
  std::uint32_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;
  RectI clip;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  // False for the null back end: nothing is drawn, visibility is still computed.
  [[nodiscard]] virtual bool drawsPixels() const = 0;
  // The renderer's name, for reports.
  [[nodiscard]] virtual const char* name() const { return "null"; }
  // True when scaled, turned and tinted copies cost about what plain ones do (a GPU): the world
  // is then drawn from a few canonical textures in batches instead of pre-painted frames.
  [[nodiscard]] virtual bool accelerated() const { return false; }
  // Textures the back end holds now, and their pixel bytes.
  [[nodiscard]] virtual std::size_t textureCount() const { return 0; }
  [[nodiscard]] virtual std::size_t textureBytes() const { return 0; }
  // Calls that drew something during the last finished frame (copies, fills, triangle batches).
  [[nodiscard]] virtual std::uint32_t drawCalls() const { return 0; }
  virtual void beginFrame(Color clearColor) = 0;
  // src in texture pixels (nullptr: whole texture); angle in degrees clockwise about dst's centre.
  virtual void drawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint, BlendMode blend,
                           float angleDeg = 0.0f) = 0;
  virtual void fillRect(const RectF& dst, Color color, BlendMode blend = BlendMode::Alpha) = 0;
  // Triangles; texture may be null for plain colour.
  virtual void drawGeometry(const Texture* texture, std::span<const Vertex2D> vertices, std::span<const int> indices,
                            BlendMode blend) = 0;
  // nullptr clears the clip.
  virtual void setClip(const RectF* clip) = 0;
  // Direct access to the output's pixels: what was drawn before is in them, what is drawn after
  // goes on top; valid until this back end is next called. False when the output is not memory
  // the CPU writes (a GPU, the null back end).
  virtual bool outputPixels(OutputPixels&) { return false; }
  // Copies made into outputPixels() this frame, counted with the back end's draw calls.
  virtual void countDirectDraws(std::uint32_t) {}
  virtual void endFrame() = 0;
  // Shows the finished frame on screen (windows only; after end-of-frame work that may capture it).
  virtual void present() {}
  // The last finished frame as 24-bit RGB rows, top row first. False when nothing is drawn.
  virtual bool capture(std::vector<std::uint8_t>& rgb, int& width, int& height) = 0;
};

// Draws nothing; keeps a nominal output size so layout and visibility work headless.
class NullRenderBackend final : public RenderBackend {
 public:
  NullRenderBackend(int width = 1280, int height = 720) : width_(width), height_(height) {}
  void resize(int width, int height) {
    width_ = width;
    height_ = height;
  }
  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] bool drawsPixels() const override { return false; }
  void beginFrame(Color) override {}
  void drawTexture(const Texture&, const RectF*, const RectF&, Color, BlendMode, float) override {}
  void fillRect(const RectF&, Color, BlendMode) override {}
  void drawGeometry(const Texture*, std::span<const Vertex2D>, std::span<const int>, BlendMode) override {}
  void setClip(const RectF*) override {}
  void endFrame() override {}
  bool capture(std::vector<std::uint8_t>&, int&, int&) override { return false; }

 private:
  int width_;
  int height_;
};

}  // namespace platform
