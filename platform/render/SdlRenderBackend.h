#pragma once
// RenderBackend on an SDL_Renderer: a window's renderer (GPU where available, software
// otherwise) or a software renderer on an offscreen surface, which needs no video subsystem and
// serves headless tests and screenshots. Textures upload lazily from their CPU pixels on first
// use and again when their revision changes; every upload is released with the texture or with
// the back end, whichever goes first. On a software renderer, unturned copies and fills are
// blended straight from the textures' pixels into the output (PixelBlend.h), several times
// faster than SDL's blitters, so those textures are never uploaded at all.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/assets/SdlHandles.h"
#include "platform/render/RenderBackend.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

struct RectQuad;

class SdlRenderBackend final : public RenderBackend {
 public:
  // Accelerated renderer on the window, the software renderer when that fails; null when both fail.
  [[nodiscard]] static std::unique_ptr<SdlRenderBackend> forWindow(SDL_Window* window, bool vsync);
  // Software renderer drawing into a w x h surface; works without a display.
  [[nodiscard]] static std::unique_ptr<SdlRenderBackend> offscreen(int width, int height);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  // Re-reads the output size of a window's renderer (call on SDL_WINDOWEVENT_SIZE_CHANGED).
  void onResize();
  // Shows the finished frame on the window; nothing for offscreen. The render module calls it
  // at the end of the frame, after end-of-frame routines had their chance to capture it.
  void present() override;

  [[nodiscard]] bool isSoftware() const noexcept { return software_; }
  [[nodiscard]] bool isOffscreen() const noexcept { return surface_ != nullptr; }
  [[nodiscard]] SDL_Renderer* sdlRenderer() const noexcept { return renderer_; }
  // Textures currently uploaded by this back end.
  [[nodiscard]] std::size_t uploadedTextureCount() const noexcept { return uploads_.size(); }
  // Uploads done so far (first uploads and re-uploads after a revision change).
  [[nodiscard]] std::uint64_t uploadCount() const noexcept { return uploadCount_; }

  [[nodiscard]] int width() const override { return width_; }
  [[nodiscard]] int height() const override { return height_; }
  [[nodiscard]] bool drawsPixels() const override { return true; }
  [[nodiscard]] bool accelerated() const override { return !software_; }
  // SDL's name of the renderer in use ("opengl", "software", ...).
  [[nodiscard]] const char* name() const override { return rendererName_; }
  [[nodiscard]] std::size_t textureCount() const override { return uploads_.size(); }
  [[nodiscard]] std::size_t textureBytes() const override { return textureBytes_; }
  [[nodiscard]] std::uint32_t drawCalls() const override { return lastDrawCalls_; }
  void beginFrame(Color clearColor) override;
  void drawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint, BlendMode blend,
                   float angleDeg = 0.0f) override;
  void fillRect(const RectF& dst, Color color, BlendMode blend = BlendMode::Alpha) override;
  void drawGeometry(const Texture* texture, std::span<const Vertex2D> vertices, std::span<const int> indices,
                    BlendMode blend) override;
  void setClip(const RectF* clip) override;
  // The software renderer's surface (offscreen, or the window's), once its queue is drawn.
  bool outputPixels(OutputPixels& out) override;
  void countDirectDraws(std::uint32_t n) override { drawCalls_ += n; }
  void endFrame() override;
  // Offscreen: the surface as it stands after the last frame. Window: the frame finished by
  // endFrame and not yet presented (read back before present); false after present.
  bool capture(std::vector<std::uint8_t>& rgb, int& width, int& height) override;

 private:
  struct Upload;
  SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window);
  SDL_Texture* textureFor(const Texture& texture);
  // Uploads the texture's pixels: all of them, or only its dirty regions when `changedOnly`.
  bool uploadPixels(Upload& u, const Texture& texture, bool changedOnly);
  bool uploadRegion(Upload& u, const Texture& texture, RectI region);
  void applyState(Upload& u, Color tint, BlendMode blend);
  // The clear beginFrame asked for, done before anything else draws.
  void clearIfPending();
  // The software renderer's surface as output pixels (hasTarget_), found for the frame.
  bool findTarget();
  // Draws what SDL holds, so that blending into the target comes after it.
  void settle();
  // Blends a copy or a fill into the target; false when there is none (SDL draws it).
  bool copyDirect(const Texture& t, const RectF* src, const RectF& dst, Color tint, BlendMode blend);
  bool fillDirect(const RectF& dst, Color color, BlendMode blend);
  [[nodiscard]] bool coversOutput(const RectF& dst, BlendMode blend) const noexcept;
  void forget(Upload* u);
  static void releaseUpload(void* upload);

  SDL_Renderer* renderer_ = nullptr;  // owned by rendererOwner_
  SurfacePtr surface_;                // offscreen target; null for a window
  RendererPtr rendererOwner_;         // goes before the surface it draws into
  SDL_Window* window_ = nullptr;
  std::uint32_t textureFormat_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool software_ = false;
  const char* rendererName_ = "?";
  bool framePending_ = false;  // window: finished, not yet presented
  bool clearPending_ = false;
  Color clearColor_;
  RectI clip_;
  bool clipped_ = false;
  // A software renderer's output blended into directly: copies and fills go there at once, and
  // only triangles and turned copies queue up in SDL (queued_) until something is blended next.
  OutputPixels target_;
  bool hasTarget_ = false;
  bool queued_ = false;
  std::size_t textureBytes_ = 0;
  std::uint32_t drawCalls_ = 0;  // this frame so far
  std::uint32_t lastDrawCalls_ = 0;
  std::vector<Upload*> uploads_;
  std::vector<Upload*> spareUploads_;  // released ones, reused
  std::vector<std::uint8_t> convertScratch_;
  std::vector<std::uint8_t> colorScratch_;
  // Triangles [first, first + count) of a geometry call, through SDL_RenderGeometryRaw.
  void drawTriangles(SDL_Texture* sdl, std::span<const Vertex2D> vertices, const int* indices, int count);
  void drawRectQuad(const Texture* texture, SDL_Texture* sdl, const RectQuad& q, BlendMode blend);
  std::uint64_t uploadCount_ = 0;
};

}  // namespace platform
