/*
 * Turns a string into cached textures and draws them as tinted quads. prepare builds a Key from
 * the settings, canvas scale and rectangle; if it or the text differs from the last rendering,
 * layout splits the text into lines, font runs and measured pieces, and rasterise blits the runs
 * into the fill and outline textures. Best fit repeats the layout at several sizes before one
 * rasterisation. Layout works in pixels, and scale_ converts its results to local units, so the
 * caret and size queries need an earlier ensureRendered.
 */
#include "platform/ui/Label.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/assets/SdlHandles.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawContext.h"
#include "platform/ui/Unicode.h"
#include "platform/ui/Utf8.h"

namespace platform {
namespace {

std::uint64_t g_renderCount = 0;
bool g_notReadyLogged = false;

// Both helpers rely on TextAnchor being declared row by row, three to a row: LowerCenter is 7, so
// 7 % 3 = 1 (centre) and 7 / 3 = 2 (lower). Reordering the enum breaks them.
int horizontal(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int vertical(TextAnchor a) { return static_cast<int>(a) / 3; }    // 0 upper, 1 middle, 2 lower

// Next multiple of `step` for non-negative values: roundUp(33, 32) is 64 / 32 * 32 = 64, while 32
// stays 32.
int roundUp(int v, int step) { return (v + step - 1) / step * step; }

// Copies the coverage of a rendered line into a white RGBA texture, keeping the stronger alpha.
void blitCoverage(Texture& dst, SurfacePtr src, int x0, int y0) {
  if (!src) return;
  SurfacePtr converted;
  SDL_Surface* s = src.get();
  // The loop below reads alpha from the top byte of each 32-bit pixel, which holds only for
  // ARGB8888, so other formats are converted first. If the conversion fails, nothing is drawn.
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
      const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                               y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        const int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        const auto a = static_cast<std::uint8_t>(row[x] >> 24);
        std::uint8_t* p = out +
                          (static_cast<std::size_t>(ty) * static_cast<std::size_t>(w) + static_cast<std::size_t>(tx)) *
                              4;
        // Neighbouring runs can overlap, outlines above all. Taking the maximum keeps a later
        // run's transparent margin from erasing ink already there.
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
    // For w = 100, h = 40 and slack = 64 the width is 100 + max(16, 25, 64) = 164, rounded up to
    // 192, and the height becomes 48.
    t = Texture::create(roundUp(std::max(w, 1) + std::max({16, w / 4, slack}), 32), roundUp(std::max(h, 1), 16),
                        "label");
  } else if (t->width() < w || t->height() < h) {
    // Grows the width by at least half and never shrinks either side: a 192-pixel texture asked
    // for 200 becomes 288 wide.
    t->resize(roundUp(std::max(w, t->width() + t->width() / 2), 32), roundUp(std::max(h, t->height()), 16));
  }
  // Clears the whole texture, not just w × h, so no ink of a longer earlier text remains.
  // Transparent texels stay white so that filtering at glyph edges does not blend in a dark
  // colour.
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
  // Names in other scripts change font a few times; every change is a run.
  constexpr std::size_t kRuns = 16;
  if (runs_.capacity() < kRuns) runs_.reserve(kRuns);
  if (pieces_.capacity() < kRuns) pieces_.reserve(kRuns);
  // The canvas scale is not known here, so the margin allows for scales up to 2: a thickness of 2
  // gives 4 pixels on each side, 8 in all.
  const int pad = outline ? 2 * static_cast<int>(std::ceil(outlineThickness * 2.0f)) : 0;
  prepareTexture(fill_, widthPx + pad, heightPx + pad, 0);
  if (outline) prepareTexture(outline_, widthPx + pad, heightPx + pad, 0);
}

void Label::setText(std::string_view text) {
  if (text_ != text) text_.assign(text);
}

void setNumber(Label* label, long long value, std::string_view prefix) {
  if (!label) return;
  char text[96];
  const int n = std::snprintf(text, sizeof text, "%.*s%lld", static_cast<int>(prefix.size()), prefix.data(), value);
  // snprintf returns the length it wanted to write, which can exceed the buffer. The clamp to 95
  // keeps the view inside what was written, without the terminator.
  if (n > 0) label->setText(std::string_view(text, std::min(static_cast<std::size_t>(n), sizeof text - 1)));
}

// Gathers what the pixels depend on, in whole pixels: size 32 at scale 1.5 gives px 48. The box
// enters only for best fit and the width only for wrapping, so other labels can be resized without
// rendering again. Vertical alignment is left out because it only moves the finished block. The
// 0.01 keeps a product that lands just under a whole pixel from losing one.
Label::Key Label::keyFor(float canvasScale, const RectF& rect) const {
  Key k;
  k.px = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * canvasScale)));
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

namespace {

// Shaping state lives on the shared font: every run sets its own before it is measured or drawn.
void applyRun(TTF_Font* font, const TextRun& run) {
  TTF_SetFontDirection(font, run.rightToLeft() ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  // The script tag packs four letters with the first in the highest byte: 0x41726162 unpacks to
  // "Arab".
  const char script[5] = {static_cast<char>(run.script >> 24), static_cast<char>(run.script >> 16),
                          static_cast<char>(run.script >> 8), static_cast<char>(run.script), '\0'};
  TTF_SetFontScriptName(font, script);
}

// The characters of a run as they are drawn: skin tones after an emoji are left out, since no
// face here joins them to it and each would show as a swatch of its own.
void drawnText(std::string_view run, std::string& out) {
  out.clear();
  bool afterBase = false;
  for (std::size_t i = 0; i < run.size();) {
    const std::size_t at = i;
    const char32_t cp = utf8::decode(run, i);
    const bool tone = cp >= 0x1F3FB && cp <= 0x1F3FF;
    if (!(tone && afterBase)) out.append(run.substr(at, i - at));
    // Blanks and invalid bytes do not count as a base, so a tone after a space or at the start of
    // the run is kept. A dropped tone still counts, so a second one in a row is dropped too.
    afterBase = cp != utf8::kInvalid && !unicode::isBlank(cp);
  }
}

}  // namespace

// Appends the runs of text_[start, end) to runs_, with a Piece at the same index in pieces_, and
// returns their total width in pixels. A run without a font, or one that cannot be measured, keeps
// an empty Piece: it adds no width, and rasterise skips it.
int Label::shapeRuns(int px, std::size_t start, std::size_t end, bool rtl) {
  const std::size_t first = runs_.size();
  itemizeLine(std::string_view(text_).substr(start, end - start), rtl, &FontLibrary::faceFor, runs_);
  pieces_.resize(runs_.size());
  TTF_Font* main = FontLibrary::font(px);
  const int mainAscent = main ? TTF_FontAscent(main) : 0;
  int total = 0;
  for (std::size_t k = first; k < runs_.size(); ++k) {
    TextRun& run = runs_[k];
    // itemizeLine saw only the substring, so its offsets are moved to count from the start of
    // text_, as the later substr calls expect.
    run.start += static_cast<std::uint32_t>(start);
    Piece& piece = pieces_[k];
    piece = {};
    TTF_Font* font = FontLibrary::font(px, 0, run.face);
    if (!font) continue;
    applyRun(font, run);
    drawnText(std::string_view(text_).substr(run.start, run.length), scratch_);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, scratch_.c_str(), &w, &h) != 0) continue;
    // SDL_ttf puts the baseline at the font's ascent from the surface's top, lower by whatever
    // ink rises above the ascent; only then is the surface taller than the font.
    int rise = 0;
    if (h > TTF_FontHeight(font)) {
      for (std::size_t i = 0; i < scratch_.size();) {
        const char32_t cp = utf8::decode(scratch_, i);
        int maxy = 0;
        if (cp != utf8::kInvalid &&
            TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), nullptr, nullptr, nullptr, &maxy, nullptr) == 0)
          rise = std::max(rise, maxy - TTF_FontAscent(font));
      }
    }
    // Lines the run's baseline up with the main font's. With ascents of 40 and 36 the top is 4; if
    // the ink also rises 6 above the ascent, it is -2, and the surface starts 2 pixels above the
    // line, which layout covers with padTop_.
    piece = {w, mainAscent - TTF_FontAscent(font) - rise, h};
    total += w;
  }
  return total;
}

// Shapes the range for its width alone, then cuts runs_ and pieces_ back to where they were, so
// trial measurements leave no trace among the runs of lines already added.
int Label::measure(int px, std::size_t start, std::size_t end, bool rtl) {
  if (end <= start) return 0;
  const std::size_t mark = runs_.size();
  const int w = shapeRuns(px, start, end, rtl);
  runs_.resize(mark);
  pieces_.resize(mark);
  return w;
}

void Label::addLine(int px, std::size_t start, std::size_t end, bool rtl) {
  // runBegin is read before shapeRuns appends, so the count below covers exactly this line's runs.
  // An empty line has no runs but still takes up a line's height.
  Line line{start, end - start, 0, runs_.size(), 0, rtl};
  if (end > start) line.width = shapeRuns(px, start, end, rtl);
  line.runCount = runs_.size() - line.runBegin;
  lines_.push_back(line);
}

// Fills lines greedily, adding one word with its leading spaces at a time. Each try measures from
// the line's start rather than summing word widths, so shaping across the words is counted.
// Direction is decided once for the paragraph and shared by its lines.
void Label::layoutParagraph(int px, std::size_t start, std::size_t end, int wrapPx) {
  const bool rtl = paragraphIsRightToLeft(std::string_view(text_).substr(start, end - start));
  if (wrapPx <= 0 || start == end) {
    addLine(px, start, end, rtl);
    return;
  }
  std::size_t lineStart = start;
  while (lineStart < end) {
    std::size_t best = lineStart;
    std::size_t cursor = lineStart;
    while (cursor < end) {
      std::size_t wordEnd = cursor;
      while (wordEnd < end && text_[wordEnd] == ' ') ++wordEnd;
      while (wordEnd < end && text_[wordEnd] != ' ') ++wordEnd;
      if (measure(px, lineStart, wordEnd, rtl) > wrapPx) break;
      best = wordEnd;
      cursor = wordEnd;
    }
    if (best == lineStart) {
      // The first word alone is too wide: break it between characters (at least one per line),
      // after the most that fit.
      std::size_t wordEnd = lineStart;
      while (wordEnd < end && text_[wordEnd] != ' ') ++wordEnd;
      const std::string_view word = std::string_view(text_).substr(lineStart, wordEnd - lineStart);
      // Binary search for the most characters that fit. Rounding mid up makes lo = mid always
      // advance. With 10 characters of which 4 fit, mid goes 6, 3, 4, 5 and lo ends at 4.
      std::size_t lo = 1, hi = utf8::length(word);
      while (lo < hi) {
        const std::size_t mid = (lo + hi + 1) / 2;
        if (measure(px, lineStart, lineStart + utf8::prefixBytes(word, mid), rtl) <= wrapPx) lo = mid;
        else hi = mid - 1;
      }
      // At least one byte is taken even when nothing fits; otherwise lineStart would not move and
      // the outer loop would not end.
      best = lineStart + std::max<std::size_t>(utf8::prefixBytes(word, lo), 1);
      brokeWord_ = true;
    }
    addLine(px, lineStart, best, rtl);
    lineStart = best;
    while (lineStart < end && text_[lineStart] == ' ') ++lineStart;  // the break eats its spaces
  }
}

// Rebuilds all lines, runs and metrics for one font size without touching the textures. clear
// keeps the vectors' capacity, so repeated layouts reuse their memory.
bool Label::layout(int px, int wrapPx) {
  TTF_Font* font = FontLibrary::font(px);
  if (!font) return false;
  lines_.clear();
  runs_.clear();
  pieces_.clear();
  brokeWord_ = false;
  if (lines_.capacity() < 8) lines_.reserve(8);
  if (runs_.capacity() < 8) runs_.reserve(8);
  if (pieces_.capacity() < 8) pieces_.reserve(8);
  if (scratch_.capacity() < 64) scratch_.reserve(64);
  std::size_t pos = 0;
  // Each newline ends a paragraph, and the piece after the last one is laid out too, even when
  // empty. So lines_ has at least one entry, which the lines_.size() - 1 below relies on.
  for (;;) {
    const std::size_t nl = text_.find('\n', pos);
    const std::size_t end = nl == std::string::npos ? text_.size() : nl;
    layoutParagraph(px, pos, end, wrapPx);
    if (nl == std::string::npos) break;
    pos = nl + 1;
  }
  renderedPx_ = px;
  fontHeight_ = TTF_FontHeight(font);
  lineSkip_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(TTF_FontLineSkip(font)) * lineSpacing)));
  innerW_ = 0;
  for (const Line& l : lines_) innerW_ = std::max(innerW_, l.width);
  // The last line counts its full font height and the others the skip: 3 lines with a skip of 40
  // and a height of 38 give 118.
  innerH_ = static_cast<int>(lines_.size() - 1) * lineSkip_ + fontHeight_;
  padTop_ = padBottom_ = 0;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const int lineTop = static_cast<int>(i) * lineSkip_;
    for (std::size_t k = lines_[i].runBegin; k < lines_[i].runBegin + lines_[i].runCount; ++k) {
      const Piece& p = pieces_[k];
      if (p.width <= 0) continue;
      // The pads grow only where a piece reaches past the block. A top of -2 on the first line
      // gives padTop_ 2, while on a second line with a skip of 40 it lies at 38, inside the block.
      padTop_ = std::max(padTop_, -(lineTop + p.top));
      padBottom_ = std::max(padBottom_, lineTop + p.top + p.height - innerH_);
    }
  }
  return true;
}

// Overwrites the current layout with the one for px, so the caller must lay out again at the size
// it settles on.
bool Label::fits(int px, const Key& key) {
  if (!layout(px, key.wrapPx)) return false;
  return innerW_ + 2 * key.outlinePx <= key.boxW && innerH_ + 2 * key.outlinePx <= key.boxH;
}

// Offset within the block, whose width is that of the widest line: in a block of 100, a line of 60
// starts at 0, 20 or 40.
int Label::lineX(const Line& line) const {
  switch (horizontal(alignment)) {
    case 0: return 0;
    case 1: return (innerW_ - line.width) / 2;
    default: return innerW_ - line.width;
  }
}

void Label::rasterise() {
  const int o = outlinePx_;
  const int w = innerW_ + 2 * o, h = innerH_ + padTop_ + padBottom_ + 2 * o;
  if (innerW_ <= 0) return;  // nothing visible: keep the old textures for later reuse
  // Best-fit text never outgrows its box: its first texture takes the box, so new text (a
  // leaderboard row's next name) never makes it grow.
  const bool boxed = bestFit && key_.boxW > 0 && key_.boxH > 0 && !fill_;
  const int tw = boxed ? std::max(w, key_.boxW) : w, th = boxed ? std::max(h, key_.boxH) : h;
  const int slack = 2 * renderedPx_;
  prepareTexture(fill_, tw, th, slack);
  if (o > 0) prepareTexture(outline_, tw, th, slack);
  const SDL_Color white{255, 255, 255, 255};
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    int x = o + lineX(line);
    const int lineTop = o + padTop_ + static_cast<int>(i) * lineSkip_;
    for (std::size_t k = line.runBegin; k < line.runBegin + line.runCount; ++k) {
      const TextRun& run = runs_[k];
      const Piece& piece = pieces_[k];
      TTF_Font* font = FontLibrary::font(renderedPx_, 0, run.face);
      if (piece.width > 0 && font) {
        drawnText(std::string_view(text_).substr(run.start, run.length), scratch_);
        const int y = lineTop + piece.top;
        applyRun(font, run);
        blitCoverage(*fill_, SurfacePtr(TTF_RenderUTF8_Blended(font, scratch_.c_str(), white)), x, y);
        if (TTF_Font* outlined = o > 0 ? FontLibrary::font(renderedPx_, o, run.face) : nullptr) {
          applyRun(outlined, run);
          // An outlined glyph's surface reaches o pixels further out on each side, so it starts o
          // further left and up to stay centred behind the fill.
          blitCoverage(*outline_, SurfacePtr(TTF_RenderUTF8_Blended(outlined, scratch_.c_str(), white)), x - o, y - o);
        }
      }
      x += piece.width;
    }
  }
  fill_->markDirty();
  if (o > 0) outline_->markDirty();
}

// Renders again only when the key or the text differs from the last rendering; otherwise the
// layout and textures are kept. Returns false when no font can be had, leaving the key and text of
// the last rendering as they were.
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
  // Needed even after the search, because its last try may have been a size that did not fit.
  if (!layout(px, key.wrapPx)) return false;
  outlinePx_ = key.outlinePx;
  scale_ = canvasScale > 0.0f ? canvasScale : 1.0f;
  // Stored before rasterise, which reads the box from key_ and the margin from outlinePx_.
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

RectF Label::textRect() const {
  if (!valid_ || innerW_ <= 0 || text_.empty()) return {};
  const float o = static_cast<float>(outlinePx_) / scale_;
  const float above = o + static_cast<float>(padTop_) / scale_, below = o + static_cast<float>(padBottom_) / scale_;
  const auto* rt = gameObject().getComponent<RectTransform>();
  const RectF b = blockRect(rt ? rt->rect() : RectF{});
  return {b.x - o, b.y - below, b.w + 2 * o, b.h + above + below};
}

// Places the block by alignment in local units, where y grows upwards: with r.y = -50, r.h = 100
// and a block 30 high, upper text gets y = 20 and lower text y = -50. A block larger than the
// rectangle sticks out on the side away from its anchor, or on both when centred.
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
  // After the last character typed: the line's right end, its left end in right-to-left text.
  const float x = static_cast<float>(lineX(last) + (last.rightToLeft ? 0 : last.width)) / scale_;
  const float top = static_cast<float>(index) * static_cast<float>(lineSkip_) / scale_;
  height = static_cast<float>(fontHeight_) / scale_;
  // Goes down from the block's top edge by the lines above and then by one font height, since the
  // caller wants the caret's lower end.
  bottom = {block.x + x, block.y + block.h - top - height};
}

void Label::drawElement(UiDrawContext& ctx) {
  const Color c = drawColor(ctx);
  if (c.a <= 0.0f || text_.empty()) return;
  if (!prepare(ctx.canvasScale, ctx.rect) || innerW_ <= 0 || !fill_) return;

  const float o = static_cast<float>(outlinePx_) / scale_;
  const float above = o + static_cast<float>(padTop_) / scale_, below = o + static_cast<float>(padBottom_) / scale_;
  RectF block = blockRect(ctx.rect);
  block = {block.x - o, block.y - below, block.w + 2 * o, block.h + above + below};
  // Only this part of the texture holds the current text; the rest is spare room. The uv below is
  // cut to match: 96 of 192 texels gives 0.5.
  const float texW = static_cast<float>(innerW_ + 2 * outlinePx_);
  const float texH = static_cast<float>(innerH_ + padTop_ + padBottom_ + 2 * outlinePx_);

  // Unrotated at the canvas's own scale: put texels on whole pixels so the text stays crisp.
  const Affine2& m = ctx.toScreen;
  // m.d is compared with -scale_ because local y runs up and screen y runs down.
  const bool pixelExact = m.axisAligned() && std::fabs(m.a - scale_) < 1e-3f && std::fabs(m.d + scale_) < 1e-3f;
  auto emit = [&](const Texture& texture, Color colour) {
    const RectF uv{0.0f, 0.0f, texW / static_cast<float>(texture.width()), texH / static_cast<float>(texture.height())};
    if (pixelExact) {
      // Only the top left corner is rounded; the other corners add the whole texel size, so each
      // texel covers exactly one pixel. Rounding every corner by itself could stretch the text by
      // a pixel.
      const Vector2 tl = m.apply({block.x, block.y + block.h});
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
    // Each texture needs its own flush, and the outline goes first so that the fill lands on top
    // of it.
    ctx.flush(&texture, BlendMode::Alpha);
  };
  if (outlinePx_ > 0 && outline_) {
    Color oc = outlineColor;
    // Multiplied by the text's own alpha, so the outline fades together with the fill.
    oc.a *= c.a;
    emit(*outline_, oc);
  }
  emit(*fill_, c);
}

}  // namespace platform
