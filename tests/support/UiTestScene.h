#pragma once
// Small builders shared by the interface tests: a canvas on an output of a given size and
// widgets with an Image at a place in reference units.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace uitest {

inline platform::Canvas& makeCanvas(platform::Engine& engine, int width, int height, float match = 0.5f,
                                    platform::Vector2 reference = {1280.0f, 720.0f}) {
  auto& render = engine.module<platform::RenderModule>();
  if (render.outputWidth() != width || render.outputHeight() != height)
    render.setBackend(std::make_unique<platform::NullRenderBackend>(width, height));
  platform::GameObject& o = engine.createObject("Canvas");
  auto& canvas = o.addComponent<platform::Canvas>();
  canvas.referenceResolution = reference;
  canvas.matchWidthOrHeight = match;
  engine.module<platform::UiModule>().refreshCanvases();
  return canvas;
}

struct WidgetLayout {
  platform::Vector2 anchorMin{0.5f, 0.5f};
  platform::Vector2 anchorMax{0.5f, 0.5f};
  platform::Vector2 pivot{0.5f, 0.5f};
  platform::Vector2 size{100.0f, 100.0f};
  platform::Vector2 position{};
};

inline platform::GameObject& makeWidget(platform::Engine& engine, const std::string& name, platform::Transform& parent,
                                        const WidgetLayout& layout, bool withImage = true) {
  platform::GameObject& o = engine.createObject(name, &parent);
  auto& rt = o.addComponent<platform::RectTransform>();
  rt.anchorMin = layout.anchorMin;
  rt.anchorMax = layout.anchorMax;
  rt.pivot = layout.pivot;
  rt.sizeDelta = layout.size;
  rt.setAnchoredPosition(layout.position);
  if (withImage) o.addComponent<platform::Image>();
  return o;
}

// Screen pixel (y down) of the point at fractions (fx, fy) of a widget's rectangle (y up).
inline platform::Vector2 screenAt(const platform::GameObject& o, float fx, float fy) {
  const auto* rt = o.getComponent<platform::RectTransform>();
  const platform::RectF r = rt->rect();
  return rt->localToScreen().apply({r.x + r.w * fx, r.y + r.h * fy});
}

}  // namespace uitest
