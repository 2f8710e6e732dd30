#pragma once
// A skin's colour record, kept by the match manager beside the skin materials. Snakes are drawn
// with the materials; nothing in the snake reads these colours.
#include <vector>

#include "platform/math/Color.h"

class ColorTemplate {
 public:
  std::vector<platform::Color> colors;
};
