// The widget demonstration scene builds headless and its widgets work through pointer events.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiModule.h"
#include "scenes/GameModules.h"
#include "scenes/Scenes.h"

using namespace platform;

namespace {

TEST(DemoSceneTest, ButtonCountsClicksToggleFlipsFieldTakesText) {
  GameEngine engine;
  engine.module<RenderModule>().setBackend(std::make_unique<NullRenderBackend>(1920, 1080));
  registerScenes(engine);
  ASSERT_TRUE(engine.scenes().loadImmediate("WidgetDemo"));
  // The taps work from the widgets' rectangles, so frames run first to start and lay out the
  // scene.
  engine.runFrames(2);
  UiModule& ui = engine.module<UiModule>();
  // Taps the middle of a widget's rectangle, taken through localToScreen so that anchors and
  // canvas scaling are accounted for. ASSERT_NE leaves only the lambda, not the test.
  auto tap = [&](const char* name) {
    GameObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    const auto* rt = o->getComponent<RectTransform>();
    const RectF r = rt->rect();
    const Vector2 at = rt->localToScreen().apply({r.x + r.w / 2, r.y + r.h / 2});
    ui.pointerDown(1, at);
    ui.pointerUp(1, at);
  };
  tap("ClickButton");
  tap("ClickButton");
  EXPECT_EQ(engine.find("ClickButton")->getComponentInChildren<Label>()->text(), "Clicks: 2");
  auto* toggle = engine.find("SoundToggle")->getComponent<Toggle>();
  // Pins the starting state, so that the check after one tap proves a flip.
  ASSERT_TRUE(toggle->isOn());
  tap("SoundToggle");
  EXPECT_FALSE(toggle->isOn());
  auto* field = engine.find("NameField")->getComponent<InputField>();
  // The tap gives the field the focus; textInput names no target and reaches the focused field.
  tap("NameField");
  ui.textInput("Player One Two Three");
  EXPECT_EQ(field->text(), "Player One T");  // 12 characters at most
  engine.runFrames(30);
}

}  // namespace
