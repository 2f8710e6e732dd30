/*
 * Collects vertices and triangles in buffers lent by the caller, then flush draws them as one
 * batch and empties both. Indices count from the last flush, so one returned by vertex must not be
 * used after it.
 */
#include "platform/ui/UiDrawContext.h"

#include "platform/ui/WidgetCache.h"

namespace platform {

int UiDrawContext::vertex(Vector2 local, Vector2 uv, Color color) {
  return screenVertex(toScreen.apply(local), uv, color);
}

int UiDrawContext::screenVertex(Vector2 screen, Vector2 uv, Color color) {
  vertices_.push_back({screen, color, uv});
  return static_cast<int>(vertices_.size()) - 1;
}

void UiDrawContext::triangle(int a, int b, int c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void UiDrawContext::quad(RectF local, RectF uv, Color color) {
  // Local y runs up but v runs down, so the bottom corners take uv.y + uv.h.
  const int bl = vertex({local.x, local.y}, {uv.x, uv.y + uv.h}, color);
  const int tl = vertex({local.x, local.y + local.h}, {uv.x, uv.y}, color);
  const int tr = vertex({local.x + local.w, local.y + local.h}, {uv.x + uv.w, uv.y}, color);
  const int br = vertex({local.x + local.w, local.y}, {uv.x + uv.w, uv.y + uv.h}, color);
  triangle(bl, tl, tr);
  triangle(bl, tr, br);
}

void UiDrawContext::flush(const Texture* texture, BlendMode blend) {
  // The backend draws only when there is no cache or its draw returns false.
  if (!indices_.empty() && !(pictures_ && pictures_->draw(backend_, texture, vertices_, indices_, blend)))
    backend_.drawGeometry(texture, vertices_, indices_, blend);
  vertices_.clear();
  indices_.clear();
}

}  // namespace platform
