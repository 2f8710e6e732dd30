#pragma once
// Pictures of the menu scenes painted in code: the coin, a glossy ball in a skin's colours (for
// icons and the help panels) and the icon glyphs the menus write with the game's font. Painted
// once per size and colour for the process.
#include <memory>

#include "platform/math/Color.h"

namespace platform {
struct Sprite;
}

namespace menuart {

// A gold coin with a rim, an inner ring and a highlight, `px` pixels across.
std::shared_ptr<platform::Sprite> coin(int px);
// A glossy ball lit from the upper left, banded from `main` to `highlight`, `px` across.
std::shared_ptr<platform::Sprite> ball(int px, platform::Color main, platform::Color highlight);

// A thick white chevron pointing right with a soft dark edge, `px` pixels square: the skin page's
// browse buttons (tinted and dimmed by the page, mirrored for the previous skin).
std::shared_ptr<platform::Sprite> chevron(int px);

// Glyphs of the bold font used as icons.
inline constexpr const char* kGear = "\u2699";
inline constexpr const char* kStar = "\u2605";
inline constexpr const char* kNote = "\u266A";
inline constexpr const char* kTick = "\u2714";
inline constexpr const char* kCross = "\u2716";
inline constexpr const char* kNext = "\u276F";
inline constexpr const char* kBack = "\u276E";
inline constexpr const char* kPlay = "\u25B6";
inline constexpr const char* kSwords = "\u2694";

}  // namespace menuart
