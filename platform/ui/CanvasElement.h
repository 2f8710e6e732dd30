#pragma once
// Something a canvas draws for an object: the graphics (Image, Label) and the caret of an input
// field. Elements register with their object's RectTransform while active and enabled, so the
// canvas walk touches only what it draws.
namespace platform {

class UiDrawContext;

class CanvasElement {
 public:
  virtual ~CanvasElement() = default;
  // Draws in the element's own space (ctx.toScreen, ctx.rect).
  virtual void drawElement(UiDrawContext& ctx) = 0;
  // Takes part in pointer hit tests (its object's rectangle).
  [[nodiscard]] virtual bool isRaycastTarget() const { return false; }
};

}  // namespace platform
