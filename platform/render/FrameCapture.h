#pragma once
// Saves one frame as a PNG: the last of the run (the frame the engine quits in, or the frame
// count asked for). Installed just before the render module, so its end-of-frame step runs after
// drawing and before the render module presents (and so discards) the frame. Idle until
// configured.
#include <string>

#include "platform/core/Engine.h"

namespace platform {

class FrameCapture final : public EngineModule {
 public:
  explicit FrameCapture(Engine&) {}
  // `lastFrame` < 0: only the frame the engine quits in.
  void configure(std::string path, int lastFrame);
  void endOfFrame(Engine& engine) override;
  [[nodiscard]] bool wanted() const noexcept { return !path_.empty(); }
  [[nodiscard]] bool saved() const noexcept { return saved_; }

 private:
  std::string path_;
  int lastFrame_ = -1;
  bool done_ = false;
  bool saved_ = false;
};

}  // namespace platform
