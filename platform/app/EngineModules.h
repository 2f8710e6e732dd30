#pragma once
// The one place that decides which engine modules exist and in what order. The order is each
// frame's hook order (see Engine.h), so it is fixed here for the executable, the tests and the
// benchmarks alike; nothing makes a module on demand.
//
//   SdlEventPump   platform events first (SDL's queue is polled in windowed runs only)
//   InputModule    virtual buttons and axes from the events
//   HttpModule     network transfers pumped; finished requests wake their routines this frame
//   PhysicsModule  the fixed steps' contacts
//   TweenModule    animation after the frame's routines
//   FrameCapture   end of frame: the last frame saved before it is presented
//   RenderModule   visibility, drawing, presenting
//   UiModule       pointer routing (after input), the interface drawn over the world
//   AudioModule    voices caught up with the frame's time
// The game appends its own modules after these (scenes/GameModules.h).
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/RenderBackend.h"

namespace platform {

struct EngineModuleSettings {
  bool sdlEvents = false;  // poll SDL's queue for a window's events (needs SDL's video and events)
  std::unique_ptr<RenderBackend> renderBackend;  // null: the null back end at 1280x720
};

void installEngineModules(Engine& engine, EngineModuleSettings settings = {});

// An engine with the engine's modules installed, for tests and tools that build scenes by hand.
struct EngineWithModules : Engine {
  explicit EngineWithModules(EngineModuleSettings settings = {}) { installEngineModules(*this, std::move(settings)); }
};

}  // namespace platform
