#pragma once
// The real "Menu" and "UpgradePage" scenes on the null back ends, with a store in memory that a
// test fills before the first load (the saved state of an earlier launch). Records every scene
// load with the big-start flag as it stood then, since the match consumes that flag at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "match/GameManagerWrendle.h"
#include "platform/ads/AdProvider.h"
#include "platform/ads/HouseAdProvider.h"
#include "platform/store/PreferenceStore.h"
#include "scenes/Adverts.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"
#include "support/TapKit.h"

struct MenuWorld {
  struct Load {
    std::string scene;
    bool bigStart;
  };

  GameEngine engine;
  std::vector<Load> loads;

  // `adverts`: the house adverts (a video loads a second after it is asked for); else none ever load.
  explicit MenuWorld(bool adverts = false) {
    (void)platform::setAdProvider(adverts ? std::make_unique<platform::HouseAdProvider>(houseAdCards()) : nullptr);
    registerScenes(engine);
    (void)engine.scenes().sceneLoading.addListener([this](const std::string& scene) {
      loads.push_back({scene, GameManagerWrendle::startWithBigSize});
    });
  }
  ~MenuWorld() {}
  MenuWorld(const MenuWorld&) = delete;
  MenuWorld& operator=(const MenuWorld&) = delete;

  // Loads a scene and lets its entrance play out.
  void open(const char* scene, double settle = 1.2) {
    ASSERT_TRUE(engine.scenes().loadImmediate(scene));
    seconds(settle);
  }
  void seconds(double s) { engine.runFrames(static_cast<int>(std::lround(s * 60.0))); }
  platform::GameObject* shown(const char* name) { return tapkit::shown(engine, name); }
  bool visible(const char* name) { return shown(name) != nullptr; }
  platform::GameObject& any(const char* name) {
    platform::GameObject* o = tapkit::any(engine, name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  bool tap(const char* name) { return tapkit::tap(engine, name); }
  [[nodiscard]] std::string scene() { return engine.scenes().activeSceneName(); }
  [[nodiscard]] std::string lastLoad() const { return loads.empty() ? std::string() : loads.back().scene; }
};
