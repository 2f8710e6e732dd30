// Drawing of the world view (floor, mesh balls, sprites) for one camera.
#include "platform/render/RenderModule.h"

namespace platform {

void RenderModule::drawWorld(Camera&) {}

}  // namespace platform
