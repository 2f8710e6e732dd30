#include "platform/render/FrameCapture.h"

#include "platform/core/Log.h"
#include "platform/render/Capture.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

void FrameCapture::configure(std::string path, int lastFrame) {
  path_ = std::move(path);
  lastFrame_ = lastFrame;
}

void FrameCapture::endOfFrame(Engine& engine) {
  if (path_.empty() || done_) return;
  const bool last = engine.quitRequested() || (lastFrame_ >= 0 && Time::frameCount() >= lastFrame_);
  if (!last) return;
  done_ = true;
  auto* render = engine.findModule<RenderModule>();
  RgbImage image;
  if (!render || !captureScreen(*render, image)) {
    logError("app: no frame to capture for %s", path_.c_str());
    return;
  }
  saved_ = savePng(image, path_);
  if (saved_) logInfo("app: saved the last frame (%dx%d) to %s", image.width, image.height, path_.c_str());
}

}  // namespace platform
