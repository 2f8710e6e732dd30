/*
 * Two small drawing helpers shared by the menu's pages: a one-line icon label and a row of balls
 * that grows towards its head.
 */
#include "scenes/MenuPieces.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Label.h"
#include "scenes/MenuArt.h"
#include "scenes/Widgets.h"

using platform::Color;
using platform::Engine;
using platform::Label;
using platform::Transform;
using platform::Vector2;
using namespace widgets;

Label& iconLabel(Engine& e, Transform& parent, const char* glyph, int size, Color colour) {
  Label& l = caption(e, parent, glyph, size, colour);
  l.gameObject().setName("Icon");
  l.wordWrap = false;
  return l;
}

void miniSnake(Engine& e, Transform& parent, Vector2 from, Vector2 to, int balls, float size, Color main,
               Color highlight) {
  auto sprite = menuart::ball(static_cast<int>(size * 1.5f), main, highlight);
  auto band = menuart::ball(static_cast<int>(size * 1.5f), highlight, Color::white());
  for (int i = 0; i < balls; ++i) {
    // A single ball gets t = 1, which avoids dividing by zero and puts it at `to` in full size.
    // Otherwise t runs from 0 to 1 and the width from 70% to 100%: four balls of size 40 measure
    // 28, 32, 36 and 40.
    const float t = balls > 1 ? static_cast<float>(i) / static_cast<float>(balls - 1) : 1.0f;
    const float d = size * (0.7f + 0.3f * t);
    image(e, "Ball", parent, {.position = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, .size = {d, d}},
          i % 2 == 0 ? sprite : band);
  }
}
