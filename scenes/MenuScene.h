#pragma once
// "Menu" (build index 1): the main menu over showcase snakes crawling across a lit floor, the
// first-launch help page, the settings popup and the big-snake offer. Scene data, built in
// execution order:
//   "BackButton" (the popup stack, kept across loads), the menu's sound players,
//   the showcase world (snakes with their food, "Obstacle" pylons and "Obstacle2" walls, the
//   camera following the first snake; scenes/ShowcaseWorld),
//   the canvas: "menuPageHandler" (the menu), "startPage" (after the menu, so its first
//   activation comes second), "settingsPage", "watchVideoPop2", and the loading cover on top.
//
// The pages have a builder each: scenes/MenuPage (the menu and its tree of widgets),
// scenes/HelpPage, scenes/SettingsPage, scenes/BigSnakeOffer.
namespace platform {
class Engine;
}

void buildMenuScene(platform::Engine& engine);
