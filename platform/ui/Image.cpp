/*
 * Draws a sprite, or a plain coloured rectangle when there is none, as a full quad, a nine-part
 * sliced frame, a horizontal bar or a radial sweep. drawElement() works out the colour, the
 * rectangle and the texture region, passes them to the helper for the fill method, and ends with
 * one flush that supplies the texture and blend mode. Positions have y up while texture v runs
 * down, so the helpers flip v.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UiDrawContext.h"

namespace platform {
namespace {

constexpr float kMinFill = 0.001f;

// Texture coordinates of a sprite's region (v down).
RectF uvOf(const Sprite* sprite) {
  if (!sprite || !sprite->texture) return {0, 0, 1, 1};
  const RectI px = sprite->pixelRect();
  const float tw = static_cast<float>(sprite->texture->width());
  const float th = static_cast<float>(sprite->texture->height());
  return {static_cast<float>(px.x) / tw, static_cast<float>(px.y) / th, static_cast<float>(px.w) / tw,
          static_cast<float>(px.h) / th};
}

RectF fitAspect(RectF r, const Sprite& sprite) {
  const RectI px = sprite.pixelRect();
  if (px.w <= 0 || px.h <= 0 || r.w <= 0.0f || r.h <= 0.0f) return r;
  const float spriteAspect = static_cast<float>(px.w) / static_cast<float>(px.h);
  // The pivot is the local origin, so it can be read back from the rectangle: x = -50 with width
  // 100 gives 0.5.
  const float pivotX = -r.x / r.w, pivotY = -r.y / r.h;
  if (spriteAspect > r.w / r.h) {
    const float h = r.w / spriteAspect;
    // The spare height is split by the pivot, which stays in place: a 2:1 sprite in a centred
    // 100×100 rectangle gets height 50, and y goes from -50 to -25.
    r.y += (r.h - h) * pivotY;
    r.h = h;
  } else {
    const float w = r.h * spriteAspect;
    r.x += (r.w - w) * pivotX;
    r.w = w;
  }
  return r;
}

// Point on the boundary of the square [-1, 1]² at angle `deg` from straight down, clockwise on screen.
Vector2 squarePoint(float deg) {
  const float a = deg * kDeg2Rad;
  const Vector2 d{-std::sin(a), -std::cos(a)};
  // Dividing by the larger component pushes the unit direction out to the square's edge; 45
  // degrees gives (-1, -1).
  const float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return {d.x / m, d.y / m};
}

void drawRadial(UiDrawContext& ctx, RectF r, RectF uv, float fill, Color color) {
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  const float cx = r.x + hw, cy = r.y + hh;
  const float uhw = uv.w * 0.5f, vhh = uv.h * 0.5f;
  const float cu = uv.x + uhw, cv = uv.y + vhh;
  auto at = [&](Vector2 s) {
    return ctx.vertex({cx + s.x * hw, cy + s.y * hh}, {cu + s.x * uhw, cv - s.y * vhh}, color);
  };
  const int centre = at({0.0f, 0.0f});
  const float end = 360.0f * fill;
  int prev = at(squarePoint(0.0f));
  // Corners lie at 45, 135, 225 and 315 degrees. A fill of 0.5 ends at 180, so two corners are
  // passed and three triangles drawn. The strict comparison avoids an empty triangle when the
  // sweep ends on a corner.
  for (float corner = 45.0f; corner < end; corner += 90.0f) {
    const int next = at(squarePoint(corner));
    ctx.triangle(centre, prev, next);
    prev = next;
  }
  ctx.triangle(centre, prev, at(squarePoint(end)));
}

void drawSliced(UiDrawContext& ctx, RectF r, RectF uv, const Sprite& s, bool fillCenter, Color color) {
  const RectI px = s.pixelRect();
  const float unit = s.pixelsPerUnit > 0.0f ? Image::kReferencePixelsPerUnit / s.pixelsPerUnit : 1.0f;
  float left = s.borderLeft * unit, right = s.borderRight * unit;
  float bottom = s.borderBottom * unit, top = s.borderTop * unit;
  // A rectangle smaller than its borders shrinks them proportionally.
  if (left + right > r.w && left + right > 0.0f) {
    // Borders of 30 and 10 in a width of 20 give k = 0.5, so they become 15 and 5.
    const float k = r.w / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.h && bottom + top > 0.0f) {
    const float k = r.h / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
  const float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
  const float pw = static_cast<float>(px.w), ph = static_cast<float>(px.h);
  // Uses the unshrunk borders, so a squeezed frame still shows its whole border art.
  const float us[4] = {uv.x, uv.x + uv.w * s.borderLeft / pw, uv.x + uv.w * (1.0f - s.borderRight / pw), uv.x + uv.w};
  // v runs down: the bottom row of cells sits at the bottom of the texture region.
  const float vs[4] = {uv.y + uv.h, uv.y + uv.h * (1.0f - s.borderBottom / ph), uv.y + uv.h * s.borderTop / ph, uv.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      // Skips cells without area, such as the column of a zero border.
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      ctx.quad({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
               {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, color);
    }
}

}  // namespace

void Image::setFillAmount(float amount) noexcept { fillAmount_ = clamp01(amount); }

void Image::drawElement(UiDrawContext& ctx) {
  const Color c = drawColor(ctx);
  if (c.a <= 0.0f) return;
  const Sprite* s = activeSprite().get();
  const Texture* texture = s ? s->texture.get() : nullptr;
  if (s && !texture) return;  // a sprite without pixels draws nothing rather than a white box
  RectF r = ctx.rect;
  if (r.w == 0.0f || r.h == 0.0f) return;
  const RectF uv = uvOf(s);
  if (preserveAspect && s) r = fitAspect(r, *s);

  switch (fillMethod) {
    case FillMethod::Horizontal: {
      if (fillAmount_ < kMinFill) return;
      // Cutting the texture region by the same fraction reveals the sprite from the left instead
      // of squeezing it.
      ctx.quad({r.x, r.y, r.w * fillAmount_, r.h}, {uv.x, uv.y, uv.w * fillAmount_, uv.h}, c);
      break;
    }
    case FillMethod::Radial:
      if (fillAmount_ < kMinFill) return;
      drawRadial(ctx, r, uv, fillAmount_, c);
      break;
    case FillMethod::None:
      if (s && s->sliced() && !preserveAspect) {
        drawSliced(ctx, r, uv, *s, fillCenter, c);
      } else {
        ctx.quad(r, uv, c);
      }
      break;
  }
  // The early returns above all come before any geometry is added, so none is left waiting without
  // its texture.
  ctx.flush(texture, blend);
}

}  // namespace platform
