#pragma once
// Fits its object's rectangle to its canvas's safe area (the screen clear of notches and system
// bars, Canvas::safeArea), or, with `Fit::Screen`, to the whole screen and a pixel beyond: a
// backdrop that bleeds under the notch from inside a fitted parent.
//
// Widgets anchored to the sides of a fitted object keep inside the safe area: a page root that
// is fitted holds all of its page. The fit is made of anchors only (pivot in the middle, no size
// delta, no offset), so a page that puts its root back at offset 0 when it opens keeps it. It is
// applied when the object shows and whenever a canvas's layout changes (a new screen size or new
// insets; UiModule::refreshCanvases), fitted ancestors first; the parent's rectangle is read then.
#include <cstdint>

#include "platform/core/Component.h"

namespace platform {

class SafeArea final : public Component {
 public:
  enum class Fit : std::uint8_t { Inside, Screen };
  Fit fit = Fit::Inside;

  // Fits now if the layout or `fit` has changed since the last fit (or it never fitted).
  void fitIfStale();
  // Fits now.
  void apply();

  void onEnable() override;
  void onDisable() override;

 private:
  std::uint64_t fittedSerial_ = 0;  // the UiModule's layout serial at the last fit; 0: never
  Fit fitted_ = Fit::Inside;        // the fit made then
};

}  // namespace platform
