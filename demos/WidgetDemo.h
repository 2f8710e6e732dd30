#pragma once
// "WidgetDemo": the interface layer at work. A few glossy balls and glowing pellets under a
// camera looking down, and a card of widgets from the kit over them: a button counting clicks, a
// toggle, a name field with a limit, a ring that fills and empties, and a popup page with an
// animated entrance and exit.
namespace platform {
class Engine;
}

void buildWidgetDemo(platform::Engine& engine);
