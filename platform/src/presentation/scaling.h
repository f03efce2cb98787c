#pragma once
// The arithmetic between the handheld screen and the desktop window that shows it
// magnified by a whole factor.
#include "host/surface.h"
#include "platform/types.h"

namespace platform::host {

// The largest whole factor at which the screen fits the usable area; at least 1.
int FitZoom(int usableWidth, int usableHeight, int screenWidth, int screenHeight);
// The screen that fills a window of this size at `zoom` (each side at least 1 pixel).
SIZE ScreenSizeForWindow(int windowWidth, int windowHeight, int zoom);
// The screen pixel under a window pixel (left of and above the window included).
POINT ScreenPointForWindow(int windowX, int windowY, int zoom);
// `source` with every pixel a zoom x zoom block.
Surface Magnify(const Surface& source, int zoom);

}  // namespace platform::host
