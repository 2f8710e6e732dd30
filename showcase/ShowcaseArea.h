#pragma once
// Where the decorative snakes may roam. The skin page's preview keeps to a small square around
// the origin; the snakes behind the main menu (every other scene) to a wide field to the right
// of it. A head outside its area turns back toward the area's turn-back point.
#include <string_view>

#include "platform/math/Vector3.h"

inline constexpr std::string_view kSkinPageSceneName = "UpgradePage";

struct ShowcaseArea {
  float minX, maxX, minZ, maxZ;  // strict bounds
  platform::Vector3 turnBack;

  [[nodiscard]] constexpr bool contains(platform::Vector3 p) const noexcept {
    return p.x > minX && p.x < maxX && p.z > minZ && p.z < maxZ;
  }
};

inline constexpr ShowcaseArea kSkinPageArea{-50.0f, 50.0f, -50.0f, 50.0f, {0.0f, 0.0f, 0.0f}};
inline constexpr ShowcaseArea kMenuArea{30.0f, 380.0f, -170.0f, 80.0f, {160.0f, 0.0f, 0.0f}};

// The skin page's behaviour is chosen by the loaded scene's name.
[[nodiscard]] constexpr bool isSkinPageScene(std::string_view sceneName) noexcept {
  return sceneName == kSkinPageSceneName;
}
[[nodiscard]] constexpr const ShowcaseArea& showcaseAreaFor(std::string_view sceneName) noexcept {
  return isSkinPageScene(sceneName) ? kSkinPageArea : kMenuArea;
}
