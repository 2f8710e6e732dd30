/*
 * Holds two independent requests to write the screen to a PNG and serves them at the end of a
 * frame. The one-off request is cleared once tried and the last-frame request is tried once, so a
 * failed save is not repeated for either.
 */
#include "platform/render/FrameCapture.h"

#include "platform/core/Log.h"
#include "platform/render/Capture.h"
#include "platform/render/Png.h"
#include "platform/render/RenderModule.h"
#include "platform/time/Time.h"

namespace platform {

void FrameCapture::captureLast(std::string path, int lastFrame) {
  lastPath_ = std::move(path);
  lastFrame_ = lastFrame;
}

void FrameCapture::captureNext(std::string path) { nextPath_ = std::move(path); }

bool FrameCapture::save(Engine& engine, const std::string& path) {
  auto* render = engine.findModule<RenderModule>();
  RgbImage image;
  if (!render || !captureScreen(*render, image)) {
    logError("app: no frame to capture for %s", path.c_str());
    return false;
  }
  const bool saved = savePng(image, path);
  if (saved) logInfo("app: saved a frame (%dx%d) to %s", image.width, image.height, path.c_str());
  return saved;
}

void FrameCapture::endOfFrame(Engine& engine) {
  if (!nextPath_.empty()) {
    nextSaved_ = save(engine, nextPath_);
    nextPath_.clear();
  }
  if (lastPath_.empty() || doneLast_) return;
  // A negative lastFrame_ leaves quitting as the only trigger; >= still fires if the count is
  // already past.
  const bool last = engine.quitRequested() || (lastFrame_ >= 0 && Time::frameCount() >= lastFrame_);
  if (!last) return;
  doneLast_ = true;
  savedLast_ = save(engine, lastPath_);
}

}  // namespace platform
