/*
 * Draws textures, rectangles and triangles through an SDL renderer, or blends them straight into
 * the target surface when the renderer is a software one whose pixels can be reached. beginFrame
 * only notes the clear, draws either queue SDL commands (queued_) or write pixels directly,
 * endFrame flushes and present shows a window's frame. The two routes share one surface, so settle
 * has to run before direct access to flush what SDL still holds, or the drawing order breaks.
 * Textures are uploaded when SDL first needs them, and each upload record and its Texture point at
 * each other until the texture is released or the back end goes.
 */
#include "platform/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/PixelBlend.h"
#include "platform/render/RectQuad.h"

namespace platform {

// One texture uploaded by this back end; Texture::backendTexture points here.
struct SdlRenderBackend::Upload {
  // releaseUpload is static and receives nothing but the record, so this is how it finds the back
  // end to update.
  SdlRenderBackend* owner = nullptr;
  // Borrowed. The destructor writes through it to unlink the texture, so a record has to be
  // forgotten before its texture is destroyed.
  const Texture* texture = nullptr;
  TexturePtr sdl;
  std::size_t index = 0;  // position in owner->uploads_
  // Size the SDL texture was created with: a mismatch with the Texture forces a new one, and the
  // byte count is lowered by this size, not the new one.
  int width = 0;
  int height = 0;
  // Last state given to SDL, so unchanged draws skip the calls.
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  bool smooth = false;
};

namespace {

// Records made up front. The list reserved for them also bounds how many released records are
// kept.
constexpr std::size_t kSpareUploads = 128;

SDL_BlendMode toSdl(BlendMode b) {
  switch (b) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
    default: return SDL_BLENDMODE_BLEND;
  }
}

SDL_FRect toSdl(const RectF& r) { return {r.x, r.y, r.w, r.h}; }

// Rounds the edges rather than the size, so rectangles that share an edge still meet: x 0.4 with w
// 1.2 gives pixels 0 to 2, and a neighbour starting at 1.6 starts at 2. A negative size becomes
// zero.
SDL_Rect toSdlRect(const RectF& r) {
  const int x0 = static_cast<int>(std::lround(r.x));
  const int y0 = static_cast<int>(std::lround(r.y));
  const int x1 = static_cast<int>(std::lround(r.x + r.w));
  const int y1 = static_cast<int>(std::lround(r.y + r.h));
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Color toSdlColor(Color c) { return {c.r8(), c.g8(), c.b8(), c.a8()}; }

// The OpenGL implementation behind one of SDL's OpenGL renderers (whose context is current once
// it is made); empty for the others.
std::string openGlRenderer(SDL_Renderer* r) {
#ifdef __ANDROID__
  (void)r;
  return {};  // a phone's GL is its GPU
#else
#ifdef _WIN32
  using GetString = const unsigned char*(__stdcall*)(unsigned int);
#else
  using GetString = const unsigned char* (*)(unsigned int);
#endif
  constexpr unsigned int kGlRenderer = 0x1F01;
  SDL_RendererInfo info{};
  // Compares six characters, so the names "opengl" and "opengles2" both pass. Other drivers have
  // no GL context to ask and give an empty string.
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
  // Looked up at run time, so nothing here links against a GL library. A missing function or a
  // null name also ends as an empty string.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

// Matches by substring, since the GL name usually carries version details around these words. An
// empty name matches none and so counts as hardware.
bool isSoftwareRasteriser(const std::string& glRenderer) {
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader", "swrast"})
    if (glRenderer.find(soft) != std::string::npos) return true;
  return false;
}

}  // namespace

// Tries an accelerated renderer first and falls back to SDL's software one, without vsync, when
// creation fails or the GL turns out to run on the CPU. Returns null, after logging, when there is
// no window or no renderer could be made.
std::unique_ptr<SdlRenderBackend> SdlRenderBackend::forWindow(SDL_Window* window, bool vsync) {
  if (!window) {
    logError("RENDER: no window for the renderer");
    return nullptr;
  }
  Uint32 flags = static_cast<Uint32>(SDL_RENDERER_ACCELERATED) |
                 (vsync ? static_cast<Uint32>(SDL_RENDERER_PRESENTVSYNC) : 0u);
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r) {
    logInfo("RENDER: accelerated renderer unavailable (%s); using software", SDL_GetError());
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  } else if (const std::string gl = openGlRenderer(r);
             isSoftwareRasteriser(gl) && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    // An OpenGL that rasterises on the CPU is no GPU: SDL's software renderer copies the software
    // path's pre-painted frames faster than it draws the GPU path's batches. A renderer named in
    // SDL_RENDER_DRIVER is kept as asked.
    logInfo("RENDER: OpenGL is '%s', a software rasteriser; using SDL's software renderer", gl.c_str());
    // SDL allows one renderer per window, so the first has to go before the second is created. If
    // the second fails, r is null and the check below reports it.
    SDL_DestroyRenderer(r);
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    logError("RENDER: no renderer for the window: %s", SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, nullptr, window));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::offscreen(int width, int height) {
  if (width <= 0 || height <= 0) {
    logError("RENDER: offscreen size %dx%d is empty", width, height);
    return nullptr;
  }
  // This is one of the two formats findTarget accepts, so offscreen drawing can take the direct
  // route.
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) {
    logError("RENDER: offscreen surface: %s", SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s.get());
  if (!r) {
    logError("RENDER: software renderer: %s", SDL_GetError());
    return nullptr;
  }
  // The surface stays with its smart pointer until here, so the failure returns above free it;
  // release then hands it to the back end.
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(r, s.release(), nullptr));
}

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
    : renderer_(renderer), surface_(surface), rendererOwner_(renderer), window_(window) {
  // Zeroed so that a failed query leaves the name null, which the log line prints as "?".
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (info.name) rendererName_ = info.name;  // a static string of SDL's
  }
  // ARGB8888 is what the software renderer's surfaces use, so its blits take the fast paths;
  // every SDL renderer accepts it.
  textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
  uploads_.reserve(256);
  // Records made now for the textures that first show during play (a label, a new page).
  spareUploads_.reserve(kSpareUploads);
  for (std::size_t i = 0; i < kSpareUploads; ++i) spareUploads_.push_back(new Upload());
  // Has to follow the query above: findTarget, which this calls, reads software_ to decide on
  // direct drawing.
  onResize();
  logInfo("RENDER: %s renderer, %dx%d", info.name ? info.name : "?", width_, height_);
}

// Textures may outlive the back end, so their links are cleared; otherwise a later release would
// call into a destroyed object. The SDL textures are freed here in the body, while the renderer
// that made them still exists.
SdlRenderBackend::~SdlRenderBackend() {
  for (Upload* u : uploads_) {
    u->sdl.reset();
    u->texture->backendTexture = nullptr;
    u->texture->backendOwner = nullptr;
    u->texture->backendRelease = nullptr;
    delete u;
  }
  uploads_.clear();
  for (Upload* u : spareUploads_) delete u;
}

// Takes the renderer's output size, or the offscreen surface's if that query fails or gives zero.
// With neither, as for a window of no size, the previous size stays. The target is looked up last
// because it is checked against this size.
void SdlRenderBackend::onResize() {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
    width_ = w;
    height_ = h;
  } else if (surface_) {
    width_ = surface_->w;
    height_ = surface_->h;
  }
  findTarget();
}

void SdlRenderBackend::beginFrame(Color clearColor) {
  if (window_) {
    // A frame nobody presented is dropped rather than shown late.
    framePending_ = false;
    onResize();
  }
  // The clip is dropped before findTarget, which copies the current clip into the target; in the
  // other order last frame's clip would limit this frame's direct drawing.
  SDL_RenderSetClipRect(renderer_, nullptr);
  clipped_ = false;
  findTarget();
  // Cleared before the first draw, unless that draw covers the whole output opaquely (a floor).
  clearColor_ = clearColor;
  clearPending_ = true;
  drawCalls_ = 0;
}

// Carries out the clear noted by beginFrame, at most once per frame. It only queues the clear in
// SDL, so queued_ is set to make the next direct write flush it first.
void SdlRenderBackend::clearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, clearColor_.r8(), clearColor_.g8(), clearColor_.b8(), 255);
  SDL_RenderClear(renderer_);
  queued_ = true;
}

// Decides whether pixels can be written without SDL: the renderer must be software, draw to its
// default target, and have an unlocked 32-bit surface of exactly the output size. On any other
// answer hasTarget_ stays false and draws go through SDL.
bool SdlRenderBackend::findTarget() {
  hasTarget_ = false;
  if (!software_ || SDL_GetRenderTarget(renderer_)) return false;
  // SDL's software renderer for a window draws into that window's surface, so both routes write
  // the same memory.
  SDL_Surface* s = surface_ ? surface_.get() : SDL_GetWindowSurface(window_);
  if (!s || SDL_MUSTLOCK(s) || s->w != width_ || s->h != height_ ||
      (s->format->format != SDL_PIXELFORMAT_ARGB8888 && s->format->format != SDL_PIXELFORMAT_RGB888))
    return false;
  target_.data = static_cast<std::uint32_t*>(s->pixels);
  target_.width = s->w;
  target_.height = s->h;
  // The pitch is in bytes and the stride in pixels of four bytes: a pitch of 3200 gives a stride
  // of 800.
  target_.stride = s->pitch / 4;
  target_.clip = clipped_ ? clip_ : RectI{0, 0, s->w, s->h};
  hasTarget_ = true;
  return true;
}

// Call before reading or writing target pixels directly. The clear comes first because it may
// itself set queued_; with nothing queued the flush is skipped.
void SdlRenderBackend::settle() {
  clearIfPending();
  if (!queued_) return;
  SDL_RenderFlush(renderer_);  // what SDL holds lands before what is blended now
  queued_ = false;
}

// True means the copy is dealt with, even if nothing showed; false means there is no direct target
// and the caller has to draw through SDL.
bool SdlRenderBackend::copyDirect(const Texture& t, const RectF* src, const RectF& dst, Color tint, BlendMode blend) {
  if (!hasTarget_) return false;
  RectI s{0, 0, t.width(), t.height()};
  if (src) {
    const SDL_Rect r = toSdlRect(*src);
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, t.width()), y1 = std::min(r.y + r.h, t.height());
    if (x1 <= x0 || y1 <= y0) return true;  // shows nothing
    s = {x0, y0, x1 - x0, y1 - y0};
  }
  // Whole pixels as SDL's software renderer takes them: position and size truncated.
  const RectI d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w), static_cast<int>(dst.h)};
  if (d.w <= 0 || d.h <= 0) return true;
  settle();
  const PixelSource pixels = PixelSource::of(t, s);
  // Equal sizes copy pixel for pixel. The sizes compared are the truncated ones, so a destination
  // 20.9 wide still matches a source of 20.
  if (d.w == s.w && d.h == s.h) {
    blendPixels(target_, d.x, d.y, pixels, PixelTint::of(tint), blend);
  } else {
    blendPixelsScaled(target_, d, pixels, PixelTint::of(tint), blend);
  }
  ++drawCalls_;
  return true;
}

bool SdlRenderBackend::fillDirect(const RectF& dst, Color color, BlendMode blend) {
  if (!hasTarget_) return false;
  const RectI d{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
                std::max(static_cast<int>(dst.h), 1)};
  settle();
  fillPixels(target_, d, PixelTint::of(color), blend);
  ++drawCalls_;
  return true;
}

// Only BlendMode::None counts, since the other modes let the cleared colour show through. The clip
// needs no test: setClip carries out a pending clear before it sets one.
bool SdlRenderBackend::coversOutput(const RectF& dst, BlendMode blend) const noexcept {
  return blend == BlendMode::None && dst.x <= 0.0f && dst.y <= 0.0f && dst.x + dst.w >= static_cast<float>(width_) &&
         dst.y + dst.h >= static_cast<float>(height_);
}

// Clears even if nothing was drawn, so an empty frame shows the clear colour. Only a window's
// frame then waits for present.
void SdlRenderBackend::endFrame() {
  clearIfPending();
  SDL_RenderFlush(renderer_);
  queued_ = false;
  lastDrawCalls_ = drawCalls_;
  if (window_) framePending_ = true;
}

void SdlRenderBackend::present() {
  if (!window_ || !framePending_) return;
  SDL_RenderPresent(renderer_);
  framePending_ = false;
}

// Fills rgb with tightly packed rows, three bytes per pixel: 640x480 takes 921600 bytes. Width and
// height are set only on success. An offscreen surface can be read at any time; a window only
// between endFrame and present, as its back buffer is undefined after presenting.
bool SdlRenderBackend::capture(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (surface_) {
    settle();
    rgb.resize(static_cast<std::size_t>(surface_->w) * static_cast<std::size_t>(surface_->h) * 3);
    if (SDL_ConvertPixels(surface_->w, surface_->h, surface_->format->format, surface_->pixels, surface_->pitch,
                          SDL_PIXELFORMAT_RGB24, rgb.data(), surface_->w * 3) != 0) {
      logError("RENDER: capture: %s", SDL_GetError());
      return false;
    }
    width = surface_->w;
    height = surface_->h;
    return true;
  }
  if (!framePending_) {
    logError("RENDER: capture outside a finished, unpresented frame");
    return false;
  }
  rgb.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), width_ * 3) != 0) {
    logError("RENDER: capture: %s", SDL_GetError());
    return false;
  }
  width = width_;
  height = height_;
  return true;
}

// ---- Textures -----------------------------------------------------------------------------

void SdlRenderBackend::releaseUpload(void* upload) {
  auto* u = static_cast<Upload*>(upload);
  u->owner->forget(u);
}

// Detaches a record and keeps or deletes it. The texture's own back-end fields are left as they
// are, so the caller has to overwrite or drop them.
void SdlRenderBackend::forget(Upload* u) {
  if (u->sdl) {
    textureBytes_ -= static_cast<std::size_t>(u->width) * static_cast<std::size_t>(u->height) * 4;
    u->sdl.reset();
  }
  // Removes without searching or shifting: with five records, forgetting index 1 moves the one at
  // 4 into its place and renumbers it. If u is the last, it is assigned to itself and popped.
  const std::size_t i = u->index;
  uploads_[i] = uploads_.back();
  uploads_[i]->index = i;
  uploads_.pop_back();
  // Kept for the next texture: textures come and go (a label grows) without allocating.
  if (spareUploads_.size() < spareUploads_.capacity()) {
    *u = Upload{};
    // The capacity test above means this push never reallocates.
    spareUploads_.push_back(u);
  } else {
    delete u;
  }
}

// Brings the SDL texture up to date with the pixels, recreating it when it is absent or the size
// changed. changedOnly permits sending just the dirty regions.
bool SdlRenderBackend::uploadPixels(Upload& u, const Texture& t, bool changedOnly) {
  const int w = t.width(), h = t.height();
  if (!u.sdl || u.width != w || u.height != h) {
    if (u.sdl) textureBytes_ -= static_cast<std::size_t>(u.width) * static_cast<std::size_t>(u.height) * 4;
    u.sdl.reset(SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, w, h));
    u.width = w;
    u.height = h;
    if (!u.sdl) {
      // A zero size keeps the record consistent with having no SDL texture.
      u.width = u.height = 0;
      logError("RENDER: texture '%s' %dx%d: %s", t.name().c_str(), w, h, SDL_GetError());
      return false;
    }
    textureBytes_ += static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    // A new SDL texture starts with white modulation. The record has to say the same, or
    // applyState would skip a call that is needed.
    u.r = u.g = u.b = u.a = 255;
    u.blend = SDL_BLENDMODE_BLEND;
    SDL_SetTextureBlendMode(u.sdl.get(), u.blend);
    // Linear filtering with blending makes the software renderer stage every copy through
    // temporary surfaces; it draws nearest texels.
    u.smooth = t.smooth && !software_;
    SDL_SetTextureScaleMode(u.sdl.get(), u.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // The new texture holds no earlier pixels, so dirty regions alone would leave the rest
    // undefined.
    changedOnly = false;
  }
  bool ok = true;
  if (changedOnly && !t.dirtyAll() && !t.dirtyRegions().empty()) {
    // The upload stands before "&& ok" so that the remaining regions are still sent after one
    // fails.
    for (const RectI& r : t.dirtyRegions()) ok = uploadRegion(u, t, r) && ok;
  } else {
    ok = uploadRegion(u, t, {0, 0, w, h});
  }
  t.uploaded();
  ++uploadCount_;
  return ok;
}

bool SdlRenderBackend::uploadRegion(Upload& u, const Texture& t, RectI r) {
  const int w = t.width();
  if (r.w <= 0 || r.h <= 0) return true;
  const std::size_t bytes = static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h) * 4;
  // A pixel buffer shorter than the stated size is refused, as the conversion would read past its
  // end.
  if (t.pixels().size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(t.height()) * 4) return false;
  if (convertScratch_.size() < bytes) convertScratch_.resize(bytes);
  // Byte offset of the region's first pixel: in a texture 100 wide, (3, 2) lies at (2 * 100 + 3) *
  // 4 = 812.
  const std::uint8_t* from = t.data() + (static_cast<std::size_t>(r.y) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(r.x)) *
                                            4;
  // Source rows step by the full texture width, while the scratch rows are packed to the region's
  // width, which is why the two pitches differ.
  SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32, from, w * 4, textureFormat_, convertScratch_.data(), r.w * 4);
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  if (SDL_UpdateTexture(u.sdl.get(), &rect, convertScratch_.data(), r.w * 4) != 0) {
    logError("RENDER: texture '%s' upload: %s", t.name().c_str(), SDL_GetError());
    return false;
  }
  return true;
}

// Returns the SDL texture with current pixels, creating or refreshing it as needed, or null on
// failure. After a non-null result texture.backendTexture is this back end's record, which the
// draw methods rely on when they cast it.
SDL_Texture* SdlRenderBackend::textureFor(const Texture& t) {
  if (t.backendOwner == this && t.backendTexture) {
    auto* u = static_cast<Upload*>(t.backendTexture);
    if (t.backendRevision != t.revision()) {
      t.backendRevision = t.revision();
      if (!uploadPixels(*u, t, true)) return nullptr;
    }
    // Compared on each call because the smooth flag can change without a new revision.
    const bool smooth = t.smooth && !software_;
    if (u->sdl && smooth != u->smooth) {
      SDL_SetTextureScaleMode(u->sdl.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
      u->smooth = smooth;
    }
    return u->sdl.get();
  }
  // Someone else's upload (another back end) goes; this one takes over.
  if (t.backendTexture && t.backendRelease) t.backendRelease(t.backendTexture);
  Upload* u = nullptr;
  if (!spareUploads_.empty()) {
    u = spareUploads_.back();
    spareUploads_.pop_back();
  } else {
    u = new Upload();
  }
  // The record and the texture are linked before the upload, so a failed upload still leaves a
  // record that can be released in the usual way.
  u->owner = this;
  u->texture = &t;
  u->index = uploads_.size();
  uploads_.push_back(u);
  t.backendTexture = u;
  t.backendOwner = this;
  t.backendRelease = &SdlRenderBackend::releaseUpload;
  t.backendRevision = t.revision();
  if (!uploadPixels(*u, t, false)) return nullptr;
  return u->sdl.get();
}

// Sends SDL only what differs from the record. Changing a texture's modulation or blend mode
// elsewhere without updating the record would make later draws skip calls they need.
void SdlRenderBackend::applyState(Upload& u, Color tint, BlendMode blend) {
  const SDL_Color c = toSdlColor(tint);
  if (c.r != u.r || c.g != u.g || c.b != u.b) {
    SDL_SetTextureColorMod(u.sdl.get(), c.r, c.g, c.b);
    u.r = c.r;
    u.g = c.g;
    u.b = c.b;
  }
  if (c.a != u.a) {
    SDL_SetTextureAlphaMod(u.sdl.get(), c.a);
    u.a = c.a;
  }
  const SDL_BlendMode b = toSdl(blend);
  if (b != u.blend) {
    SDL_SetTextureBlendMode(u.sdl.get(), b);
    u.blend = b;
  }
}

// ---- Drawing ------------------------------------------------------------------------------

void SdlRenderBackend::drawTexture(const Texture& texture, const RectF* src, const RectF& dst, Color tint,
                                   BlendMode blend, float angleDeg) {
  if (dst.w <= 0.0f || dst.h <= 0.0f) return;
  // The direct route handles upright copies only. It needs no upload, and copyDirect carries out a
  // pending clear through settle.
  if (angleDeg == 0.0f && hasTarget_) {
    if (clearPending_ && coversOutput(dst, blend)) clearPending_ = false;  // every pixel is about to be written
    copyDirect(texture, src, dst, tint, blend);
    return;
  }
  // Fetched before the clear is decided: if the upload fails, the clear stays pending for the next
  // draw or endFrame.
  SDL_Texture* sdl = textureFor(texture);
  if (!sdl) return;
  if (clearPending_ && angleDeg == 0.0f && coversOutput(dst, blend)) {
    clearPending_ = false;  // every pixel is about to be written
  } else {
    clearIfPending();
  }
  auto& u = *static_cast<Upload*>(texture.backendTexture);
  if (angleDeg == 0.0f) {
    applyState(u, tint, blend);
    const SDL_FRect d = toSdl(dst);
    if (src) {
      const SDL_Rect s = toSdlRect(*src);
      SDL_RenderCopyF(renderer_, sdl, &s, &d);
    } else {
      SDL_RenderCopyF(renderer_, sdl, nullptr, &d);
    }
    queued_ = true;
    ++drawCalls_;
    return;
  }
  // Rotated copies go through geometry: the software renderer's rotated copy builds a fresh
  // rotated surface per call.
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  // Texture coordinates run from 0 to 1: a source at x 32, 16 wide, in a texture of 64 spans 0.5
  // to 0.75.
  const float u0 = src ? src->x / tw : 0.0f, v0 = src ? src->y / th : 0.0f;
  const float u1 = src ? (src->x + src->w) / tw : 1.0f, v1 = src ? (src->y + src->h) / th : 1.0f;
  const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
  const float a = angleDeg * kDeg2Rad, ca = std::cos(a), sa = std::sin(a);
  const float hx = dst.w * 0.5f, hy = dst.h * 0.5f;
  const float lx[4] = {-hx, hx, hx, -hx}, ly[4] = {-hy, -hy, hy, hy};
  float xy[8];
  // Turns each corner about the centre. With y down, positive angles go clockwise: at 90 degrees
  // the top left corner (-hx, -hy) lands at (hy, -hx), the top right.
  for (int i = 0; i < 4; ++i) {
    xy[i * 2] = cx + lx[i] * ca - ly[i] * sa;
    xy[i * 2 + 1] = cy + lx[i] * sa + ly[i] * ca;
  }
  const float uv[8] = {u0, v0, u1, v0, u1, v1, u0, v1};
  const SDL_Color c = toSdlColor(tint);
  const SDL_Color colors[4] = {c, c, c, c};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // The tint travels in the vertex colours, so the texture's own modulation is set to white.
  applyState(u, Color::white(), blend);
  SDL_RenderGeometryRaw(renderer_, sdl, xy, 2 * sizeof(float), colors, sizeof(SDL_Color), uv, 2 * sizeof(float), 4,
                        kQuad, 6, sizeof(int));
  queued_ = true;
  ++drawCalls_;
}

void SdlRenderBackend::fillRect(const RectF& dst, Color color, BlendMode blend) {
  if (dst.w <= 0.0f || dst.h <= 0.0f) return;
  // Settled before fillDirect, whose settle would otherwise carry out a clear that this fill is
  // about to overwrite.
  if (clearPending_ && coversOutput(dst, blend)) {
    clearPending_ = false;
  } else {
    clearIfPending();
  }
  if (fillDirect(dst, color, blend)) return;
  SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
  SDL_SetRenderDrawColor(renderer_, color.r8(), color.g8(), color.b8(), color.a8());
  const SDL_FRect d = toSdl(dst);
  SDL_RenderFillRectF(renderer_, &d);
  queued_ = true;
  ++drawCalls_;
}

// Reads its colours from colorScratch_, one per vertex, which drawGeometry fills beforehand. Null
// indices take the vertices in order, three to a triangle.
void SdlRenderBackend::drawTriangles(SDL_Texture* sdl, std::span<const Vertex2D> vertices, const int* indices,
                                     int count) {
  if (count <= 0) return;
  const auto stride = static_cast<int>(sizeof(Vertex2D));
  const auto* colors = reinterpret_cast<const SDL_Color*>(colorScratch_.data());
  SDL_RenderGeometryRaw(renderer_, sdl, &vertices[0].position.x, stride, colors, sizeof(SDL_Color),
                        sdl ? &vertices[0].uv.x : nullptr, sdl ? stride : 0, static_cast<int>(vertices.size()), indices,
                        count, indices ? static_cast<int>(sizeof(int)) : 0);
  queued_ = true;
  ++drawCalls_;
}

void SdlRenderBackend::drawRectQuad(const Texture* texture, SDL_Texture* sdl, const RectQuad& q, BlendMode blend) {
  // Whole pixels: the software renderer cuts position and size apart, which leaves a pixel's gap
  // between rectangles that share an edge.
  RectQuad snapped = q;
  if (!snapToPixels(snapped)) return;  // covers nothing
  const RectF to{snapped.x, snapped.y, snapped.w, snapped.h};
  const SDL_FRect dst{to.x, to.y, to.w, to.h};
  if (!texture) {
    if (fillDirect(to, q.color, blend)) return;
    SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    SDL_SetRenderDrawColor(renderer_, q.color.r8(), q.color.g8(), q.color.b8(), q.color.a8());
    SDL_RenderFillRectF(renderer_, &dst);
    queued_ = true;
    ++drawCalls_;
    return;
  }
  const RectF src{static_cast<float>(q.srcX), static_cast<float>(q.srcY), static_cast<float>(q.srcW),
                  static_cast<float>(q.srcH)};
  // Reads the texture's own pixels, so the upload below happens only without a direct target.
  if (copyDirect(*texture, &src, to, q.color, blend)) return;
  if (!sdl) sdl = textureFor(*texture);
  if (!sdl) return;
  applyState(*static_cast<Upload*>(texture->backendTexture), q.color, blend);
  const SDL_Rect from{q.srcX, q.srcY, q.srcW, q.srcH};
  SDL_RenderCopyF(renderer_, sdl, &from, &dst);
  queued_ = true;
  ++drawCalls_;
}

void SdlRenderBackend::drawGeometry(const Texture* texture, std::span<const Vertex2D> vertices,
                                    std::span<const int> indices, BlendMode blend) {
  if (vertices.empty()) return;
  clearIfPending();
  // Uploaded only when SDL draws from it: a copy blended into the target reads the pixels.
  SDL_Texture* sdl = nullptr;
  // Uploads on first use and reports whether drawing can go on; untextured geometry passes with
  // sdl still null.
  const auto upload = [&] {
    if (texture && !sdl) sdl = textureFor(*texture);
    return !texture || sdl;
  };
  const std::size_t n = vertices.size();
  if (colorScratch_.size() < n * sizeof(SDL_Color)) colorScratch_.resize(n * sizeof(SDL_Color));
  auto* colors = reinterpret_cast<SDL_Color*>(colorScratch_.data());
  // Converted for the whole array at once, because the indices of any run may refer to any vertex.
  for (std::size_t i = 0; i < n; ++i) colors[i] = toSdlColor(vertices[i].color);
  const auto triangles = [&](const int* first, int count) {
    if (!upload()) return;
    if (texture) {
      applyState(*static_cast<Upload*>(texture->backendTexture), Color::white(), blend);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
    }
    drawTriangles(sdl, vertices, first, count);
  };
  const auto count = static_cast<int>(indices.size());
  // The software renderer rasterises triangles one pixel at a time; the rectangles most widgets
  // are made of go many times faster as copies and fills. Order is kept: runs of other
  // triangles are drawn before the next rectangle.
  if (!software_ || count < 6 || count % 3 != 0) {
    triangles(indices.empty() ? nullptr : indices.data(), indices.empty() ? static_cast<int>(n) : count);
    return;
  }
  // Everything from runStart to i is triangles not yet drawn. With 18 indices and a rectangle at 3
  // to 8, the scan fails at 0, finds it at 3, draws 0 to 2, then the rectangle, and restarts at 9;
  // what remains is drawn after the loop.
  int runStart = 0;
  int i = 0;
  RectQuad quad;
  while (i < count) {
    if (i + 6 <= count && asRectQuad(texture, vertices, indices.data() + i, quad)) {
      if (i > runStart) triangles(indices.data() + runStart, i - runStart);
      // Without a direct target the rectangle needs the SDL texture, so a failed upload ends the
      // whole call.
      if (!hasTarget_ && !upload()) return;
      drawRectQuad(texture, sdl, quad, blend);
      i += 6;
      runStart = i;
      continue;
    }
    i += 3;
  }
  if (runStart < count) triangles(indices.data() + runStart, count - runStart);
}

void SdlRenderBackend::setClip(const RectF* clip) {
  clearIfPending();  // a clear is not clipped
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
    target_.clip = {0, 0, target_.width, target_.height};
    return;
  }
  const SDL_Rect r = toSdlRect(*clip);
  SDL_RenderSetClipRect(renderer_, &r);
  // Remembered as well as given to SDL: direct writes bypass SDL's clip, and findTarget restores
  // the target's clip from here.
  clip_ = {r.x, r.y, r.w, r.h};
  clipped_ = true;
  target_.clip = clip_;
}

// Hands out the surface itself, settled so that the caller's writes land on top of earlier draws.
// The view includes the current clip and should be fetched again each frame, since beginFrame
// looks the surface up anew.
bool SdlRenderBackend::outputPixels(OutputPixels& out) {
  if (!hasTarget_) return false;
  settle();
  out = target_;
  return true;
}

}  // namespace platform
