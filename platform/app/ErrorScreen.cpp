/*
 * Builds a plain message screen out of ordinary UI objects: a canvas, a backdrop stretched over it
 * and three labels in centred boxes. Two small helpers make the boxes and the labels, and the
 * caller gets the middle label back.
 */
#include "platform/app/ErrorScreen.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform {
namespace {

GameObject& area(Engine& e, const char* name, Transform& parent, Vector2 position, Vector2 size) {
  GameObject& o = e.createObject(name, &parent);
  auto& rt = o.addComponent<RectTransform>();
  // Anchors and pivot share the parent's middle, so the 120 of the title and the -160 of the hint
  // are offsets from the centre.
  rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 0.5f};
  rt.sizeDelta = size;
  rt.setAnchoredPosition(position);
  return o;
}

Label& text(GameObject& o, std::string_view s, int size, Color colour) {
  auto& l = o.addComponent<Label>();
  l.setText(s);
  l.fontSize = size;
  l.setColor(colour);
  l.raycastTarget = false;
  return l;
}

}  // namespace

Label& showErrorScreen(Engine& engine, const std::string& message) {
  GameObject& canvas = engine.createObject("ErrorScreen");
  // The screen joins whatever the scene already shows, so its sorting order has to be above that
  // of the other canvases.
  canvas.addComponent<Canvas>().sortingOrder = 1000;
  GameObject& backdrop = engine.createObject("Backdrop", &canvas.transform());
  backdrop.addComponent<RectTransform>().stretchToParent();
  backdrop.addComponent<Image>().setColor(Color::hex(0x0B1426));
  text(area(engine, "Title", canvas.transform(), {0.0f, 120.0f}, {1100.0f, 70.0f}), "Twistrel cannot go on", 46,
       Color::hex(0xFF4D6D));
  Label& reason = text(area(engine, "Message", canvas.transform(), {0.0f, -10.0f}, {1100.0f, 180.0f}), message, 26,
                       Color::hex(0xEAF2FF));
  text(area(engine, "Hint", canvas.transform(), {0.0f, -160.0f}, {1100.0f, 40.0f}), "Close the window to quit.", 22,
       Color::hex(0xEAF2FF, 0.6f));
  return reason;
}

}  // namespace platform
