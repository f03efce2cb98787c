/*
 * Converts between handheld screen pixels and window pixels at a whole zoom, and copies or
 * compares the pixels themselves. The functions keep no state and raise a zoom below 1 to 1, so
 * the divisions hold. Sizes and origins come first, and the origin then serves both to map the
 * mouse back to the screen and to place blocks in a view. Magnify and MagnifyArea both end in
 * MagnifyInto, which does the drawing; DifferingArea finds what needs drawing again.
 */
#include "scaling.h"

#include <algorithm>
#include <cstring>

namespace platform::host {
namespace {

// Rounds toward minus infinity, so that a drag beyond the window's left edge gives
// negative screen pixels rather than column 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int FitZoom(int usableWidth, int usableHeight, int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 1;
  // The tighter side decides: a 240x320 screen in 1920x1000 gives min(8, 3) = 3. An area smaller
  // than the screen divides to 0 and is raised to 1.
  return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

SIZE ScreenSizeForWindow(int windowWidth, int windowHeight, int zoom) {
  zoom = std::max(zoom, 1);
  return SIZE{std::max(1, windowWidth / zoom), std::max(1, windowHeight / zoom)};
}

POINT ScreenOrigin(int windowWidth, int windowHeight, int screenWidth, int screenHeight, int zoom) {
  zoom = std::max(zoom, 1);
  // A 240 pixel wide screen at zoom 2 in a 500 pixel window starts at (500 - 480) / 2 = 10. A
  // screen wider than the window would give a negative start, hence the 0.
  return POINT{std::max(0, (windowWidth - screenWidth * zoom) / 2),
               std::max(0, (windowHeight - screenHeight * zoom) / 2)};
}

POINT ScreenPointForWindow(int windowX, int windowY, int zoom, POINT origin) {
  zoom = std::max(zoom, 1);
  // With origin 10 and zoom 2, window x 7 gives -3 / 2 rounded down, which is -2.
  return POINT{FloorDiv(windowX - origin.x, zoom), FloorDiv(windowY - origin.y, zoom)};
}

namespace {

// The right and bottom edges are clamped from the already clamped left and top, so an inverted or
// outlying area becomes empty rather than negative in size.
RECT ClipToSource(const Surface& source, RECT area) {
  area.left = std::clamp<LONG>(area.left, 0, source.width);
  area.right = std::clamp<LONG>(area.right, area.left, source.width);
  area.top = std::clamp<LONG>(area.top, 0, source.height);
  area.bottom = std::clamp<LONG>(area.bottom, area.top, source.height);
  return area;
}

}  // namespace

RECT DifferingArea(const Surface& source, RECT area, int zoom, const PixelView& view,
                   POINT origin) {
  zoom = std::max(zoom, 1);
  area = ClipToSource(source, area);
  // Only the screen pixels whose block starts inside the view.
  area.left = std::max<LONG>(area.left, FloorDiv(-origin.x + zoom - 1, zoom));
  area.top = std::max<LONG>(area.top, FloorDiv(-origin.y + zoom - 1, zoom));
  // Adding zoom - 1 rounds up, so a block cut by the view's edge still counts: a view 5 wide at
  // zoom 2 and origin 0 gives 6 / 2 = 3 columns, the last starting at 4.
  area.right = std::min<LONG>(area.right, FloorDiv(view.width - origin.x + zoom - 1, zoom));
  area.bottom = std::min<LONG>(area.bottom, FloorDiv(view.height - origin.y + zoom - 1, zoom));
  RECT found{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* shown =
        view.pixels + static_cast<std::size_t>(origin.y + y * zoom) * view.pitch + origin.x;
    for (int x = area.left; x < area.right; ++x) {
      // One view pixel stands for its whole block, the top left one, which relies on blocks having
      // been drawn in one colour.
      if (((source.At(x, y) ^ shown[x * zoom]) & 0xFFFFFF) == 0) continue;
      found.left = std::min<LONG>(found.left, x);
      found.right = std::max<LONG>(found.right, x + 1);
      found.top = std::min<LONG>(found.top, y);
      found.bottom = y + 1;
    }
  }
  if (found.right <= found.left) return RECT{0, 0, 0, 0};
  return found;
}

RECT MagnifyInto(const Surface& source, RECT area, int zoom, const PixelView& view, int x, int y) {
  zoom = std::max(zoom, 1);
  // (x, y) is where the clipped area's corner goes; cutting the area at its left or top does not
  // move the drawing along.
  area = ClipToSource(source, area);
  // The part of the view the magnified area covers.
  const RECT drawn{std::max(x, 0), std::max(y, 0),
                   std::min<LONG>(x + (area.right - area.left) * zoom, view.width),
                   std::min<LONG>(y + (area.bottom - area.top) * zoom, view.height)};
  if (drawn.right <= drawn.left || drawn.bottom <= drawn.top) return RECT{0, 0, 0, 0};
  const std::size_t rowBytes =
      sizeof(std::uint32_t) * static_cast<std::size_t>(drawn.right - drawn.left);
  const std::uint32_t* previous = nullptr;  // the view row drawn last, for the copies below it
  int previousSourceRow = -1;
  for (int row = drawn.top; row < drawn.bottom; ++row) {
    // A block may begin above the view: with y -2 and zoom 3, row 0 still shows the first source
    // row and row 1 already the second.
    const int sourceRow = area.top + (row - y) / zoom;
    std::uint32_t* out = view.pixels + static_cast<std::size_t>(row) * view.pitch;
    if (sourceRow == previousSourceRow) {
      std::memcpy(out + drawn.left, previous + drawn.left, rowBytes);
      continue;
    }
    for (int column = drawn.left; column < drawn.right;) {
      const int sourceColumn = area.left + (column - x) / zoom;
      const int blockEnd = std::min<int>(x + (sourceColumn - area.left + 1) * zoom, drawn.right);
      std::fill(out + column, out + blockEnd, source.At(sourceColumn, sourceRow));
      column = blockEnd;
    }
    previous = out;
    previousSourceRow = sourceRow;
  }
  return drawn;
}

void MagnifyArea(const Surface& source, RECT area, int zoom, Surface& out) {
  zoom = std::max(zoom, 1);
  area = ClipToSource(source, area);
  out.width = (area.right - area.left) * zoom;
  out.height = (area.bottom - area.top) * zoom;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  // The view is built after the resize, which may move the pixels.
  MagnifyInto(source, area, zoom, PixelView{out.pixels.data(), out.width, out.height, out.width}, 0,
              0);
}

Surface Magnify(const Surface& source, int zoom) {
  Surface out;
  MagnifyArea(source, RECT{0, 0, source.width, source.height}, zoom, out);
  return out;
}

}  // namespace platform::host
