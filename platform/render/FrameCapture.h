#pragma once
// Saves frames as PNG files: the last of the run (the frame the engine quits in, or the frame
// count asked for) and any frame asked for on the way (the scripted player's screenshots).
// Installed just before the render module, so its end-of-frame step runs after drawing and
// before the render module presents (and so discards) the frame. Idle until asked.
#include <string>

#include "platform/core/Engine.h"

namespace platform {

class FrameCapture final : public EngineModule {
 public:
  explicit FrameCapture(Engine&) {}

  // The last frame of the run (`lastFrame`, or the frame the engine quits in) goes to `path`.
  void captureLast(std::string path, int lastFrame);
  // The frame being run (or, between frames, the next one) goes to `path`; replaces a request
  // not yet served.
  void captureNext(std::string path);

  void endOfFrame(Engine& engine) override;

  [[nodiscard]] bool wantsLast() const noexcept { return !lastPath_.empty(); }
  [[nodiscard]] bool savedLast() const noexcept { return savedLast_; }
  // A captureNext request not yet served.
  [[nodiscard]] bool pending() const noexcept { return !nextPath_.empty(); }
  // The outcome of the last served captureNext request.
  [[nodiscard]] bool lastRequestSaved() const noexcept { return nextSaved_; }

 private:
  bool save(Engine& engine, const std::string& path);
  std::string lastPath_;
  int lastFrame_ = -1;
  bool doneLast_ = false;
  bool savedLast_ = false;
  std::string nextPath_;
  bool nextSaved_ = false;
};

}  // namespace platform
