#pragma once
// "UpgradePage": the skin page. The preview snake wanders on a lit stage while the page's
// buttons browse the 15 skins, buy and select them and pay coins for a video. Scene data, built
// in execution order:
//   "BackButton" (the popup stack), the menu's sound players,
//   the stage (three path pieces), the preview snake with its change effect, the camera that
//   follows it (scenes/ShowcaseWorld),
//   the canvas: "upgradePage" (title, backBtn, totalCoins/coinsTxt, prevBtn, nextBtn,
//   watchVideoBtn, and the scroller with "spinnerUnlockCheck": BuyBtn (price label first),
//   SelectBtn, shareBtn).
#include <array>
#include <cstdint>

namespace platform {
class Engine;
}

inline constexpr const char* kUpgradePageSceneName = "UpgradePage";

// Skin prices in coins, by skin: skin 0 is free; then a ladder a few matches apart at first and
// a long goal at the top (a good endless match pays a couple of thousand, a video 1000-1500).
inline constexpr std::array<std::int32_t, 15> kSkinPrices{0,    500,  750,  1000, 1500,  2000,  2500, 3000,
                                                          4000, 5000, 6500, 8000, 10000, 12500, 15000};

void buildUpgradePageScene(platform::Engine& engine);
