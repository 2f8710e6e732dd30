#pragma once
// Distances in from each edge of a rectangle: the screen's safe area (notches, rounded corners,
// system bars) in output pixels.
namespace platform {

struct EdgeInsets {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool operator==(const EdgeInsets&) const = default;
};

}  // namespace platform
