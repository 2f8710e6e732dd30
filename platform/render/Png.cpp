/*
 * Encodes raw pixels as PNG and decodes images into textures or RGB buffers, using SDL surfaces
 * and SDL_image in both directions. For encoding, the caller's pixels are wrapped in a surface
 * without a copy and written either to a file or to a stream whose callbacks fill a byte vector.
 * For decoding, the loaded surface is converted to one fixed format and its rows are copied out
 * tightly packed. Stream ownership differs: encoding hands the stream to SDL_image to close, while
 * decoding keeps it in its own handle.
 */
#include "platform/render/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/assets/SdlHandles.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// SDL_RWops that appends to a growing byte vector.
struct VectorSink {
  // Borrowed from encodePng, whose local vector outlives the stream.
  std::vector<std::uint8_t>* out;
  // May lie past the end after a seek; the next write then grows the vector and leaves zeros in
  // the gap.
  std::size_t pos;
};

// Works only on streams whose data1 encodePng has pointed at a VectorSink.
VectorSink* sinkOf(SDL_RWops* rw) { return static_cast<VectorSink*>(rw->hidden.unknown.data1); }

Sint64 SDLCALL sinkSize(SDL_RWops* rw) { return static_cast<Sint64>(sinkOf(rw)->out->size()); }

Sint64 SDLCALL sinkSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  VectorSink* s = sinkOf(rw);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) base = static_cast<Sint64>(s->pos);
  if (whence == RW_SEEK_END) base = static_cast<Sint64>(s->out->size());
  const Sint64 p = base + offset;
  // A target before the start fails and leaves the position as it was; RW_SEEK_SET needs no case
  // because its base is 0.
  if (p < 0) return -1;
  s->pos = static_cast<std::size_t>(p);
  return p;
}

size_t SDLCALL sinkRead(SDL_RWops* rw, void* ptr, size_t size, size_t num) {
  VectorSink* s = sinkOf(rw);
  // The zero size test also protects the division below.
  if (size == 0 || s->pos >= s->out->size()) return 0;
  // Hands out whole items only: with 10 bytes left and items of 4, it reads 2 and leaves 2 bytes.
  const std::size_t n = std::min(num, (s->out->size() - s->pos) / size);
  std::memcpy(ptr, s->out->data() + s->pos, n * size);
  s->pos += n * size;
  return n;
}

size_t SDLCALL sinkWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
  VectorSink* s = sinkOf(rw);
  const std::size_t bytes = size * num;
  if (bytes == 0) return num;
  // Grows only when the write passes the end, so writing after a seek back overwrites in place: 4
  // bytes at position 8 of 100 leave the size at 100.
  if (s->pos + bytes > s->out->size()) s->out->resize(s->pos + bytes);
  std::memcpy(s->out->data() + s->pos, ptr, bytes);
  s->pos += bytes;
  return num;
}

int SDLCALL sinkClose(SDL_RWops* rw) {
  // Frees just the SDL_RWops; the sink and its vector belong to encodePng, which still needs the
  // bytes afterwards.
  SDL_FreeRW(rw);
  return 0;
}

SurfacePtr wrapPixels(const std::uint8_t* pixels, int width, int height, PixelLayout layout, int pitch) {
  const bool rgba = layout == PixelLayout::Rgba32;
  // A pitch of 0 or less means tightly packed rows: 100 pixels take 400 bytes as RGBA or 300 as
  // RGB.
  if (pitch <= 0) pitch = width * (rgba ? 4 : 3);
  // The surface only borrows the pixels and goes before the caller returns; nothing writes them.
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels), width, height, rgba ? 32 : 24,
                                                       pitch, rgba ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24));
}

bool savePixels(const std::uint8_t* pixels, int width, int height, PixelLayout layout, RWopsPtr dst) {
  // The caller opens the file in the argument itself, so null means the open failed and SDL still
  // holds the reason.
  if (!dst) {
    logError("PNG: %s", SDL_GetError());
    return false;
  }
  SurfacePtr s = wrapPixels(pixels, width, height, layout, 0);
  if (!s) {
    logError("PNG: %s", SDL_GetError());
    return false;
  }
  // Release gives up ownership, because the final 1 makes SDL_image close the stream; a handle
  // that kept it would close it a second time.
  const int rc = IMG_SavePNG_RW(s.get(), dst.release(), 1);  // closes the stream
  if (rc != 0) {
    logError("PNG: encode: %s", IMG_GetError());
    return false;
  }
  return true;
}

bool validSize(const char* what, int width, int height, std::size_t have, std::size_t bytesPerPixel) {
  if (width <= 0 || height <= 0) {
    logError("PNG: %s has no pixels", what);
    return false;
  }
  // Multiplied as size_t rather than int. 10x10 RGBA pixels need 400 bytes, and a larger buffer is
  // accepted.
  if (have < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bytesPerPixel) {
    logError("PNG: %s holds fewer bytes than %dx%d pixels", what, width, height);
    return false;
  }
  return true;
}

// Decodes to a surface of `format`.
SurfacePtr decode(RWopsPtr src, const char* what, Uint32 format) {
  // Checked here so that callers can pass on the result of opening a stream untested.
  if (!src) {
    logError("PNG: %s: %s", what, SDL_GetError());
    return nullptr;
  }
  // The 0 leaves the stream open for its handle to close.
  SurfacePtr loaded(IMG_Load_RW(src.get(), 0));
  if (!loaded) {
    logError("PNG: %s: %s", what, IMG_GetError());
    return nullptr;
  }
  // Files may load as palette, grey or other layouts; the callers copy a fixed number of bytes per
  // pixel and rely on this conversion.
  SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), format, 0));
  if (!converted) logError("PNG: %s: %s", what, SDL_GetError());
  return converted;
}

// Expects a surface already in RGBA32, as decode returns it for that format.
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* s, std::string name) {
  auto t = Texture::create(s->w, s->h, std::move(name));
  // Rows are copied one at a time because the surface's pitch may be larger than its pixels need.
  const std::size_t row = static_cast<std::size_t>(s->w) * 4;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(t->data() + static_cast<std::size_t>(y) * row,
                static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, row);
  SDL_UnlockSurface(s);
  t->markDirty();
  return t;
}

RWopsPtr readMemory(std::span<const std::uint8_t> bytes) {
  // SDL takes the length as an int, so anything larger is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
    // Sets the SDL error so that decode, which logs it for a null stream, has a reason to print.
    SDL_SetError("%zu bytes is no image", bytes.size());
    return nullptr;
  }
  // The stream reads the caller's bytes in place, so they must stay alive until decoding is done.
  return RWopsPtr(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace

bool encodePng(const std::uint8_t* pixels, int width, int height, PixelLayout layout, int pitch,
               std::vector<std::uint8_t>& out) {
  if (!pixels || width <= 0 || height <= 0) {
    logError("PNG: nothing to encode");
    return false;
  }
  // Encoded into a local vector, so `out` keeps its old contents if anything fails.
  std::vector<std::uint8_t> encoded;
  // Lives on this stack frame, so the stream pointing at it must be closed before the function
  // returns.
  VectorSink sink{&encoded, 0};
  RWopsPtr rw(SDL_AllocRW());
  if (!rw) {
    logError("PNG: %s", SDL_GetError());
    return false;
  }
  // SDL_AllocRW fills in no callbacks, so all of them are set before the stream is used or closed.
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = sinkSize;
  rw->seek = sinkSeek;
  rw->read = sinkRead;
  rw->write = sinkWrite;
  rw->close = sinkClose;  // frees the stream itself
  rw->hidden.unknown.data1 = &sink;
  SurfacePtr s = wrapPixels(pixels, width, height, layout, pitch);
  if (!s) {
    logError("PNG: %s", SDL_GetError());
    return false;
  }
  const int rc = IMG_SavePNG_RW(s.get(), rw.release(), 1);  // closes the stream
  if (rc != 0) {
    logError("PNG: encode: %s", IMG_GetError());
    return false;
  }
  out = std::move(encoded);
  return true;
}

bool encodePng(const RgbImage& image, std::vector<std::uint8_t>& out) {
  // Three bytes per pixel for RGB; the pitch of 0 below says that the rows have no padding.
  if (!validSize("image", image.width, image.height, image.pixels.size(), 3)) return false;
  return encodePng(image.pixels.data(), image.width, image.height, PixelLayout::Rgb24, 0, out);
}

bool encodePng(const Texture& texture, std::vector<std::uint8_t>& out) {
  if (!validSize("texture", texture.width(), texture.height(), texture.pixels().size(), 4)) return false;
  return encodePng(texture.data(), texture.width(), texture.height(), PixelLayout::Rgba32, 0, out);
}

bool savePng(const RgbImage& image, const std::string& path) {
  // Checked before the file is opened, since "wb" empties an existing file: a bad image leaves the
  // old one intact.
  if (!validSize("image", image.width, image.height, image.pixels.size(), 3)) return false;
  return savePixels(image.pixels.data(), image.width, image.height, PixelLayout::Rgb24,
                    RWopsPtr(SDL_RWFromFile(path.c_str(), "wb")));
}

bool savePng(const Texture& texture, const std::string& path) {
  // As for RGB images, a texture with too few bytes is turned away before the file is touched.
  if (!validSize("texture", texture.width(), texture.height(), texture.pixels().size(), 4)) return false;
  return savePixels(texture.data(), texture.width(), texture.height(), PixelLayout::Rgba32,
                    RWopsPtr(SDL_RWFromFile(path.c_str(), "wb")));
}

std::shared_ptr<Texture> loadTextureFromMemory(std::span<const std::uint8_t> bytes, std::string name) {
  SurfacePtr s = decode(readMemory(bytes), "image in memory", SDL_PIXELFORMAT_RGBA32);
  return s ? textureFromSurface(s.get(), std::move(name)) : nullptr;
}

std::shared_ptr<Texture> loadTextureFromFile(const std::string& path) {
  SurfacePtr s = decode(RWopsPtr(SDL_RWFromFile(path.c_str(), "rb")), path.c_str(), SDL_PIXELFORMAT_RGBA32);
  // The path also becomes the texture's name.
  return s ? textureFromSurface(s.get(), path) : nullptr;
}

bool decodeImage(std::span<const std::uint8_t> bytes, RgbImage& out) {
  SurfacePtr rgb = decode(readMemory(bytes), "image in memory", SDL_PIXELFORMAT_RGB24);
  // Returns before `out` is touched, so a failed decode leaves the caller's image unchanged.
  if (!rgb) return false;
  out.width = rgb->w;
  out.height = rgb->h;
  // Width and height are set first because the byte size follows from them.
  out.pixels.resize(out.byteSize());
  // The packed row length, which may differ from the surface's: 5 RGB pixels are 15 bytes, and SDL
  // may pad that to 16.
  const std::size_t row = static_cast<std::size_t>(rgb->w) * 3;
  SDL_LockSurface(rgb.get());
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(out.pixels.data() + static_cast<std::size_t>(y) * row,
                static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch, row);
  SDL_UnlockSurface(rgb.get());
  return true;
}

}  // namespace platform
