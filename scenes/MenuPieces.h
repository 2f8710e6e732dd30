#pragma once
// Pieces the menu scene's pages share, built from the widget kit (scenes/Widgets.h) and the menu's
// pictures (scenes/MenuArt.h).
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace platform {
class Engine;
class Label;
class Transform;
}  // namespace platform

// A glyph of the game's font as an icon (menuart::kGear, ...): a one-line label named "Icon".
platform::Label& iconLabel(platform::Engine& e, platform::Transform& parent, const char* glyph, int size,
                           platform::Color colour);

// A row of `balls` glossy balls `size` units across from `from` to `to`, head last, alternating
// `main` and `highlight`: the little snakes of the help panels, the skin button and the offer.
void miniSnake(platform::Engine& e, platform::Transform& parent, platform::Vector2 from, platform::Vector2 to,
               int balls, float size, platform::Color main, platform::Color highlight);
