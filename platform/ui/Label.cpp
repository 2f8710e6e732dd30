/*
 * Lays text out in lines, rasterises it into white textures and draws those tinted. prepare() is
 * the centre: it builds a key from the settings, returns early when key and text match the last
 * render, and otherwise finds a size, calls layout() and then rasterise(). Layout results (lines,
 * inner width and height, line skip) are members in pixels, which drawing and caretPosition()
 * divide by scale_ to get back to reference units. Setting text renders nothing; the work waits
 * for the next draw or ensureRendered().
 */
#include "platform/ui/Label.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/assets/SdlHandles.h"
#include "platform/core/Log.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/Utf8.h"

namespace platform {
namespace {

std::uint64_t g_renderCount = 0;
bool g_notReadyLogged = false;

int horizontal(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int vertical(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

// For v of 0 or more and a positive step: 33 by 32 gives 64, and 32 stays 32.
int roundUp(int v, int step) { return (v + step - 1) / step * step; }

// Copies the coverage of a rendered line into a white RGBA texture, keeping the stronger alpha.
void blitCoverage(Texture& dst, SurfacePtr src, int x0, int y0) {
  // A failed render arrives as null and leaves the texture as it was.
  if (!src) return;
  SurfacePtr converted;
  SDL_Surface* s = src.get();
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    converted.reset(SDL_ConvertSurfaceFormat(src.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    s = converted.get();
  }
  if (s) {
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const int w = dst.width(), h = dst.height();
    std::uint8_t* out = dst.data();
    for (int y = 0; y < s->h; ++y) {
      const int ty = y0 + y;
      if (ty < 0 || ty >= h) continue;
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        const auto a = static_cast<std::uint8_t>(row[x] >> 24);
        std::uint8_t* p = out + (static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx)) * 4;
        if (a > p[3]) p[3] = a;
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
}

// A texture at least w × h, cleared to transparent white; made and grown with room to spare (a
// score gaining digits: `slack` is about two characters), and reused when big enough, so changing
// text seldom allocates.
void prepareTexture(std::shared_ptr<Texture>& t, int w, int h, int slack) {
  if (!t) {
    // A first width of 100 with slack 48 takes 100 + max(16, 25, 48) = 148, rounded up to 160.
    t = Texture::create(roundUp(std::max(w, 1) + std::max({16, w / 4, slack}), 32), roundUp(std::max(h, 1), 16), "label");
  } else if (t->width() < w || t->height() < h) {
    // A new width is at least half as large again: 170 needed against 160 gives 240, rounded up to
    // 256. Neither side shrinks.
    t->resize(roundUp(std::max(w, t->width() + t->width() / 2), 32), roundUp(std::max(h, t->height()), 16));
  }
  // Clears the whole texture, as blitCoverage() only raises alpha and old glyphs would show
  // through.
  std::uint8_t* p = t->data();
  const std::size_t n = static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height());
  for (std::size_t i = 0; i < n; ++i) {
    p[i * 4 + 0] = 255;
    p[i * 4 + 1] = 255;
    p[i * 4 + 2] = 255;
    p[i * 4 + 3] = 0;
  }
}

}  // namespace

std::uint64_t Label::textRenderCount() noexcept { return g_renderCount; }

void Label::reserve(std::size_t chars, int widthPx, int heightPx) {
  text_.reserve(chars);
  renderedText_.reserve(chars);
  scratch_.reserve(std::max<std::size_t>(chars, 64));
  if (lines_.capacity() < 8) lines_.reserve(8);
  // Room for an outline at canvas scale 2: thickness 1.5 adds 3 pixels on each side.
  const int pad = outline ? 2 * static_cast<int>(std::ceil(outlineThickness * 2.0f)) : 0;
  prepareTexture(fill_, widthPx + pad, heightPx + pad, 0);
  if (outline) prepareTexture(outline_, widthPx + pad, heightPx + pad, 0);
}

void Label::setText(std::string_view text) {
  if (text_ != text) text_.assign(text);
}

// The key holds the settings that change pixels. The box size enters for best fit alone, so
// resizing any other label matters only through its wrap width. Vertical alignment is absent
// because blockRect() applies it when drawing.
Label::Key Label::keyFor(float canvasScale, const RectF& rect) const {
  Key k;
  k.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)));
  // The 0.01 absorbs rounding error: 199.995 still counts as 200 pixels. Zero means no wrapping.
  k.wrapPx = wordWrap ? std::max(1, static_cast<int>(std::floor(rect.w * canvasScale + 0.01f))) : 0;
  k.outlinePx = outline ? std::max(1, static_cast<int>(std::lround(outlineThickness * canvasScale))) : 0;
  k.bestFit = bestFit;
  if (bestFit) {
    k.boxW = static_cast<int>(std::floor(rect.w * canvasScale + 0.01f));
    k.boxH = static_cast<int>(std::floor(rect.h * canvasScale + 0.01f));
    k.minPx = std::max(1, static_cast<int>(std::lround(static_cast<float>(bestFitMinSize) * canvasScale)));
  }
  k.align = horizontal(alignment);
  k.lineSpacing = lineSpacing;
  return k;
}

int Label::measure(void* font, std::size_t start, std::size_t end) {
  if (end <= start) return 0;
  // SDL_ttf wants a terminated string, so the slice is copied into a reused buffer.
  scratch_.assign(text_, start, end - start);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(static_cast<TTF_Font*>(font), scratch_.c_str(), &w, &h) != 0) return 0;
  return w;
}

void Label::layoutParagraph(void* font, std::size_t start, std::size_t end, int wrapPx) {
  if (wrapPx <= 0 || start == end) {
    // An empty paragraph still yields one line, so blank lines keep their height and lines_ is
    // never empty after a successful layout().
    lines_.push_back({start, end - start, measure(font, start, end)});
    return;
  }
  std::size_t lineStart = start;
  while (lineStart < end) {
    std::size_t best = lineStart;
    int bestWidth = 0;
    std::size_t cursor = lineStart;
    while (cursor < end) {
      // A word brings its leading spaces along, and the line is measured from its start each time,
      // so the spaces count towards the width. With a wrap of 100, words ending at 40, 90 and 130
      // break after the second.
      std::size_t wordEnd = cursor;
      while (wordEnd < end && text_[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < end && text_[wordEnd] != ' ') ++wordEnd;
      const int w = measure(font, lineStart, wordEnd);
      if (w > wrapPx) break;
      best = wordEnd;
      bestWidth = w;
      cursor = wordEnd;
    }
    if (best == lineStart) {
      // The first word alone is too wide: break it between characters (at least one per line).
      std::size_t wordEnd = lineStart;
      while (wordEnd < end && text_[wordEnd] != ' ') ++wordEnd;
      scratch_.assign(text_, lineStart, wordEnd - lineStart);
      int extent = 0, count = 0;
      TTF_MeasureUTF8(static_cast<TTF_Font*>(font), scratch_.c_str(), wrapPx, &extent, &count);
      // SDL_ttf counts characters but the line needs bytes, so the count is converted without
      // splitting a code point.
      const std::size_t bytes = utf8::prefixBytes(std::string_view(text_).substr(lineStart, wordEnd - lineStart),
                                                  static_cast<std::size_t>(std::max(count, 1)));
      // At least one byte guarantees progress, for instance when a paragraph opens with a space
      // before a word too wide to fit and wordEnd equals lineStart.
      best = lineStart + std::max<std::size_t>(bytes, 1);
      bestWidth = measure(font, lineStart, best);
    }
    lines_.push_back({lineStart, best - lineStart, bestWidth});
    lineStart = best;
    while (lineStart < end && text_[lineStart] == ' ') ++lineStart;  // the break eats its spaces
  }
}

bool Label::layout(int px, int wrapPx) {
  TTF_Font* font = FontLibrary::font(px);
  if (!font) return false;
  lines_.clear();
  if (lines_.capacity() < 8) lines_.reserve(8);
  if (scratch_.capacity() < 64) scratch_.reserve(64);
  std::size_t pos = 0;
  for (;;) {
    const std::size_t nl = text_.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text_.size() : nl;
    layoutParagraph(font, pos, end, wrapPx);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  renderedPx_ = px;
  fontHeight_ = TTF_FontHeight(font);
  lineSkip_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing)));
  innerW_ = 0;
  for (const Line& l : lines_) innerW_ = std::max(innerW_, l.width);
  // The last line needs its full height, the others only the skip: three lines with skip 20 and
  // height 24 make 64.
  innerH_ = static_cast<int>(lines_.size() - 1) * lineSkip_ + fontHeight_;
  return true;
}

// Lays the text out for real, so each try overwrites the layout members; the outline counts on
// both sides.
bool Label::fits(int px, const Key& key) {
  if (!layout(px, key.wrapPx)) return false;
  return innerW_ + 2 * key.outlinePx <= key.boxW && innerH_ + 2 * key.outlinePx <= key.boxH;
}

// Offset within the block, whose width is that of the widest line: a line of 60 in a block of 100
// starts at 20 when centred and at 40 when right-aligned.
int Label::lineX(const Line& line) const {
  switch (horizontal(alignment)) {
    case 0: return 0;
    case 1: return (innerW_ - line.width) / 2;
    default: return innerW_ - line.width;
  }
}

void Label::rasterise() {
  const int o = outlinePx_;
  const int w = innerW_ + 2 * o, h = innerH_ + 2 * o;
  if (innerW_ <= 0) return;  // nothing visible: keep the old textures for later reuse
  // Best-fit text never outgrows its box: its first texture takes the box, so new text (a
  // leaderboard row's next name) never makes it grow.
  const bool boxed = bestFit && key_.boxW > 0 && key_.boxH > 0 && !fill_;
  const int tw = boxed ? std::max(w, key_.boxW) : w, th = boxed ? std::max(h, key_.boxH) : h;
  const int slack = 2 * renderedPx_;
  prepareTexture(fill_, tw, th, slack);
  if (o > 0) prepareTexture(outline_, tw, th, slack);
  TTF_Font* font = FontLibrary::font(renderedPx_);
  TTF_Font* outlined = o > 0 ? FontLibrary::font(renderedPx_, o) : nullptr;
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (line.length == 0 || !font) continue;
    scratch_.assign(text_, line.start, line.length);
    const int x = o + lineX(line);
    const int y = o + static_cast<int>(i) * lineSkip_;
    blitCoverage(*fill_, SurfacePtr(TTF_RenderUTF8_Blended(font, scratch_.c_str(), white)), x, y);
    // The outlined surface is wider by the outline on each side, so it starts o pixels earlier to
    // keep both glyph shapes aligned.
    if (outlined) blitCoverage(*outline_, SurfacePtr(TTF_RenderUTF8_Blended(outlined, scratch_.c_str(), white)), x - o, y - o);
  }
  fill_->markDirty();
  if (o > 0) outline_->markDirty();
}

bool Label::prepare(float canvasScale, const RectF& rect) {
  if (!FontLibrary::ready()) {
    if (!g_notReadyLogged) logError("ui: labels drawn before FontLibrary::init(); they stay empty");
    g_notReadyLogged = true;
    return false;
  }
  const Key key = keyFor(canvasScale, rect);
  if (valid_ && key == key_ && renderedText_ == text_) return true;

  int px = key.px;
  if (key.bestFit && !fits(px, key)) {
    // Largest size in [min, px) that fits; the smallest when none does.
    int lo = std::min(key.minPx, px), hi = px - 1;
    int found = lo;
    while (lo <= hi) {
      const int mid = (lo + hi) / 2;
      if (fits(mid, key)) {
        found = mid;
        lo = mid + 1;
      } else {
        hi = mid - 1;
      }
    }
    px = found;
  }
  // Needed even after the search, whose last try may have been another size.
  if (!layout(px, key.wrapPx)) return false;
  outlinePx_ = key.outlinePx;
  // Later code divides by this, so zero or less becomes 1.
  scale_ = canvasScale > 0.0f ? canvasScale : 1.0f;
  key_ = key;
  rasterise();
  ++g_renderCount;
  renderedText_ = text_;
  valid_ = true;
  return true;
}

bool Label::ensureRendered(float canvasScale) { return prepare(canvasScale, rectTransform().rect()); }

Vector2 Label::renderedSize() const noexcept {
  if (!valid_) return {};
  return {static_cast<float>(innerW_) / scale_, static_cast<float>(innerH_) / scale_};
}

// y runs up, so r.y is the bottom edge and upper text adds the spare height. An 80×24 block
// centred in {-100, -20, 200, 40} lands at (-40, -12).
RectF Label::blockRect(const RectF& r) const {
  const float w = static_cast<float>(innerW_) / scale_, h = static_cast<float>(innerH_) / scale_;
  float x = r.x, y = r.y;
  switch (horizontal(alignment)) {
    case 0: break;
    case 1: x = r.x + (r.w - w) * 0.5f; break;
    default: x = r.x + r.w - w; break;
  }
  switch (vertical(alignment)) {
    case 0: y = r.y + r.h - h; break;
    case 1: y = r.y + (r.h - h) * 0.5f; break;
    default: break;
  }
  return {x, y, w, h};
}

void Label::caretPosition(Vector2& bottom, float& height) {
  const RectF block = blockRect(rectTransform().rect());
  const Line last = lines_.empty() ? Line{0, 0, 0} : lines_.back();
  const std::size_t index = lines_.empty() ? 0 : lines_.size() - 1;
  // The caret stands at the right end of the last line; empty text has one zero-width line, which
  // puts the caret where the alignment would place the text.
  const float x = static_cast<float>(lineX(last) + last.width) / scale_;
  const float top = static_cast<float>(index) * static_cast<float>(lineSkip_) / scale_;
  height = static_cast<float>(fontHeight_) / scale_;
  bottom = {block.x + x, block.y + block.h - top - height};
}

void Label::drawElement(UiDrawContext& ctx) {
  const Color c = drawColor(ctx);
  if (c.a <= 0.0f || text_.empty()) return;
  if (!prepare(ctx.canvasScale, ctx.rect) || innerW_ <= 0 || !fill_) return;

  const float o = static_cast<float>(outlinePx_) / scale_;
  RectF block = blockRect(ctx.rect);
  block = {block.x - o, block.y - o, block.w + 2 * o, block.h + 2 * o};
  // The used part of the texture, which can be larger because of its slack.
  const float texW = static_cast<float>(innerW_ + 2 * outlinePx_), texH = static_cast<float>(innerH_ + 2 * outlinePx_);

  // Unrotated at the canvas's own scale: put texels on whole pixels so the text stays crisp.
  const Affine2& m = ctx.toScreen;
  // m.d is compared with the negated scale because screen y runs down.
  const bool pixelExact = m.axisAligned() && std::fabs(m.a - scale_) < 1e-3f && std::fabs(m.d + scale_) < 1e-3f;
  auto emit = [&](const Texture& texture, Color colour) {
    const RectF uv{0.0f, 0.0f, texW / static_cast<float>(texture.width()), texH / static_cast<float>(texture.height())};
    if (pixelExact) {
      const Vector2 tl = m.apply({block.x, block.y + block.h});
      // Rounding the corner and then adding whole texel counts maps one texel to one pixel.
      const Vector2 p{std::round(tl.x), std::round(tl.y)};
      const int a = ctx.screenVertex(p, {uv.x, uv.y}, colour);
      const int b = ctx.screenVertex({p.x + texW, p.y}, {uv.x + uv.w, uv.y}, colour);
      const int d = ctx.screenVertex({p.x + texW, p.y + texH}, {uv.x + uv.w, uv.y + uv.h}, colour);
      const int e = ctx.screenVertex({p.x, p.y + texH}, {uv.x, uv.y + uv.h}, colour);
      ctx.triangle(a, b, d);
      ctx.triangle(a, d, e);
    } else {
      ctx.quad(block, uv, colour);
    }
    ctx.flush(&texture, BlendMode::Alpha);
  };
  if (outlinePx_ > 0 && outline_) {
    Color oc = outlineColor;
    oc.a *= c.a;
    emit(*outline_, oc);
  }
  // Drawn last so the fill covers the inner part of the outline.
  emit(*fill_, c);
}

}  // namespace platform
