#include "scenes/LaunchScene.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "scenes/Adverts.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"
#include "scenes/Widgets.h"

namespace {

// Loads the first scene a player should see once the launch screen has drawn.
class LaunchHandOff final : public platform::Component {
 public:
  void start() override {
    platform::SceneManager& scenes = gameObject().engine().scenes();
    const char* next = scenes.indexOf(kMenuSceneName) >= 0 ? kMenuSceneName : kGameSceneName;
    platform::logInfo("launch: going on to '%s'", next);
    scenes.load(next);
  }
};

}  // namespace

void buildLaunchScene(platform::Engine& e) {
  using namespace widgets;
  platform::Transform& root = canvas(e, "LaunchCanvas").transform();
  dimmer(e, "Background", root, palette::cover, true);
  label(e, "Title", root, {.position = {0, 30}, .size = {900, 120}}, "Twistrel", type::display - 40, palette::gold).outline = true;
  label(e, "Loading", root, {.position = {0, -70}, .size = {600, 50}}, "Loading...", type::body, palette::muted);
  (void)ensureAdManager(e);  // kept for the whole run
  e.createObject("LaunchHandOff").addComponent<LaunchHandOff>();
}
