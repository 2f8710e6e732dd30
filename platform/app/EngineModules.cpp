/*
 * Installs the engine's modules on one engine in a fixed sequence and applies the two settings on
 * the way: the polling flag goes to the event pump, the back end to the renderer.
 */
#include "platform/app/EngineModules.h"

#include "platform/app/SdlEventPump.h"
#include "platform/audio/AudioModule.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/net/Http.h"
#include "platform/physics/Collider.h"
#include "platform/render/FrameCapture.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Tween.h"
#include "platform/ui/UiModule.h"

namespace platform {

void installEngineModules(Engine& engine, EngineModuleSettings settings) {
  // Always there: headless runs and tests feed it made-up events (the scripted player does).
  engine.installModule<SdlEventPump>().setPolling(settings.sdlEvents);
  engine.installModule<InputModule>();
  engine.installModule<HttpModule>();
  engine.installModule<PhysicsModule>();
  engine.installModule<TweenModule>();
  engine.installModule<FrameCapture>();
  RenderModule& render = engine.installModule<RenderModule>();
  // The back end is moved out of the by-value settings, so ownership leaves this function; with
  // null the renderer is left as it was installed.
  if (settings.renderBackend) render.setBackend(std::move(settings.renderBackend));
  engine.installModule<UiModule>();
  engine.installModule<AudioModule>();
}

}  // namespace platform
