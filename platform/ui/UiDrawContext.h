#pragma once
// What a canvas element draws with: its space (local units -> screen pixels), its rectangle, the
// subtree alpha and scratch geometry that is reused from frame to frame.
#include <vector>

#include "platform/render/RenderBackend.h"
#include "platform/ui/Affine2.h"

namespace platform {

class WidgetCache;

class UiDrawContext {
 public:
  // `pictures`, when given, draws unchanged widgets from pictures of them (software renderers).
  UiDrawContext(RenderBackend& backend, std::vector<Vertex2D>& vertices, std::vector<int>& indices,
                WidgetCache* pictures = nullptr) noexcept
      : backend_(backend), vertices_(vertices), indices_(indices), pictures_(pictures) {}

  [[nodiscard]] RenderBackend& backend() noexcept { return backend_; }
  Affine2 toScreen;          // local units -> screen pixels (y down)
  RectF rect;                // the element's rectangle in local units (y up)
  float alpha = 1.0f;        // product of the canvas-group alphas above
  float canvasScale = 1.0f;  // screen pixels per reference unit of the root canvas

  // Adds a vertex at a local point; uv in 0..1 of the texture, v down. Returns its index.
  int vertex(Vector2 local, Vector2 uv, Color color);
  // Adds a vertex at a screen pixel.
  int screenVertex(Vector2 screen, Vector2 uv, Color color);
  void triangle(int a, int b, int c);
  // A local rectangle (y up) mapped to a uv rectangle (x, y = top-left, v down).
  void quad(RectF local, RectF uv, Color color);
  // Draws what was added since the last flush with one texture (null: plain colour).
  void flush(const Texture* texture, BlendMode blend);

 private:
  RenderBackend& backend_;
  std::vector<Vertex2D>& vertices_;
  std::vector<int>& indices_;
  WidgetCache* pictures_;
};

}  // namespace platform
