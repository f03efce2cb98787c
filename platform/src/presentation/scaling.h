#pragma once
// The arithmetic between the handheld screen and the desktop window that shows it
// magnified by a whole factor.
#include "platform/surface.h"
#include "platform/types.h"

namespace platform::host {

// The largest whole factor at which the screen fits the usable area; at least 1.
int FitZoom(int usableWidth, int usableHeight, int screenWidth, int screenHeight);
// The screen that fills a window of this size at `zoom` (each side at least 1 pixel).
SIZE ScreenSizeForWindow(int windowWidth, int windowHeight, int zoom);
// Where the screen's top left pixel lies in the window: the magnified screen is centred
// in a larger window (the rest of it is border) and starts at the corner otherwise.
POINT ScreenOrigin(int windowWidth, int windowHeight, int screenWidth, int screenHeight, int zoom);
// The screen pixel under a window pixel when the screen starts at `origin` (pixels left
// of and above the screen included).
POINT ScreenPointForWindow(int windowX, int windowY, int zoom, POINT origin = POINT{0, 0});
// The smallest rectangle holding every pixel in which the two differ: empty when they are
// the same, the whole of `after` when their sizes differ.
RECT ChangedArea(const Surface& before, const Surface& after);
// `area` of `source` (clipped to it) with every pixel a zoom x zoom block, into `out`,
// which becomes the area's size times the zoom. Reuses out's storage.
void MagnifyArea(const Surface& source, RECT area, int zoom, Surface& out);
// `source` with every pixel a zoom x zoom block.
Surface Magnify(const Surface& source, int zoom);

}  // namespace platform::host
