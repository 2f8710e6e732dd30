#pragma once
// Owners for SDL resources: each frees its resource with the matching SDL call when it goes, so
// no code frees one by hand. Null owners are fine to destroy.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <memory>

namespace platform {

struct SdlDeleter {
  void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
  void operator()(SDL_Texture* t) const noexcept { SDL_DestroyTexture(t); }
  void operator()(SDL_RWops* rw) const noexcept { SDL_RWclose(rw); }
  void operator()(TTF_Font* f) const noexcept { TTF_CloseFont(f); }
  void operator()(Mix_Chunk* c) const noexcept { Mix_FreeChunk(c); }
  void operator()(SDL_Window* w) const noexcept { SDL_DestroyWindow(w); }
  void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using RWopsPtr = std::unique_ptr<SDL_RWops, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;

}  // namespace platform
