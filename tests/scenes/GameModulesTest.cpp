// One function installs the game's modules, in the frame order, for every engine of the program.
#include "scenes/GameModules.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeindex>
#include <vector>

#include "arena/Food.h"
#include "platform/app/SdlEventPump.h"
#include "platform/audio/AudioModule.h"
#include "platform/input/Input.h"
#include "platform/net/Http.h"
#include "platform/physics/Collider.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Tween.h"
#include "platform/ui/UiModule.h"

using namespace platform;

namespace {

TEST(ModuleOrderTest, TheGameInstallsEveryModuleOnceInTheFrameOrder) {
  // The expected list is compared as a whole, so a module that is missing, installed twice or
  // moved fails the test. The order matters because it is the order in which the modules run in a
  // frame.
  const std::vector<std::type_index> windowed = {
      typeid(SdlEventPump), typeid(InputModule),  typeid(HttpModule), typeid(PhysicsModule), typeid(TweenModule),
      typeid(FrameCapture), typeid(RenderModule), typeid(UiModule),   typeid(AudioModule),   typeid(FoodFlights)};
  GameEngine withWindow(EngineModuleSettings{.sdlEvents = true});
  EXPECT_EQ(withWindow.moduleOrder(), windowed);
}

TEST(ModuleOrderTest, HeadlessKeepsAnEventPumpThatDoesNotPollAndTheBackEndItIsGiven) {
  auto backend = std::make_unique<NullRenderBackend>(320, 200);
  // The engine takes ownership of the back end, so its plain address is kept beforehand to check
  // afterwards that this very object is in use.
  RenderBackend* given = backend.get();
  GameEngine engine(EngineModuleSettings{.renderBackend = std::move(backend)});
  ASSERT_NE(engine.findModule<SdlEventPump>(), nullptr);  // scripted input goes through it
  // The pump is installed but does not poll for window events, and it still comes first in the
  // order, so input is handled at the same point of the frame as with a window.
  EXPECT_FALSE(engine.findModule<SdlEventPump>()->polling());
  EXPECT_EQ(engine.moduleOrder().front(), std::type_index(typeid(SdlEventPump)));
  EXPECT_EQ(&engine.module<RenderModule>().backend(), given);
}

}  // namespace
