#pragma once
// How the window system gets device contexts for windows: a DC that draws onto a target
// surface with its coordinate origin at `origin` (target pixels) and everything clipped to
// the union of `clip` (target pixels). Implemented by the drawing area.
#include <memory>
#include <vector>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform::drawing {

HDC CreateTargetDC(std::shared_ptr<Surface> target, POINT origin, std::vector<RECT> clip);

}  // namespace platform::drawing
