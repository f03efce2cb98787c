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
// Where the screen's top left pixel lies in the window: the magnified screen is centred
// in a larger window (the rest of it is border) and starts at the corner otherwise.
POINT ScreenOrigin(int windowWidth, int windowHeight, int screenWidth, int screenHeight, int zoom);
// The screen pixel under a window pixel when the screen starts at `origin` (pixels left
// of and above the screen included).
POINT ScreenPointForWindow(int windowX, int windowY, int zoom, POINT origin = POINT{0, 0});
// Pixels to draw into: `pitch` pixels from one row to the next.
struct PixelView {
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};
// Draws `area` of `source` (clipped to it) with every pixel a zoom x zoom block into
// `view`, the area's top left block at (x, y); what falls outside the view is left out.
// Returns the part of the view drawn (empty when none).
RECT MagnifyInto(const Surface& source, RECT area, int zoom, const PixelView& view, int x, int y);
// The smallest part of `area` (screen pixels) in which `source` differs from what `view`
// shows, when screen pixel (x, y) is shown in the view from (origin.x + x * zoom,
// origin.y + y * zoom) on; pixels the view does not show count as the same. Empty when
// nothing differs. The top byte of a pixel is not compared.
RECT DifferingArea(const Surface& source, RECT area, int zoom, const PixelView& view, POINT origin);
// `area` of `source` (clipped to it) magnified into `out`, which becomes the area's size
// times the zoom. Reuses out's storage.
void MagnifyArea(const Surface& source, RECT area, int zoom, Surface& out);
// `source` with every pixel a zoom x zoom block.
Surface Magnify(const Surface& source, int zoom);

}  // namespace platform::host
