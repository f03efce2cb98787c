#include "scaling.h"

#include <algorithm>
#include <cstring>

namespace platform::host {
namespace {

// Rounds toward minus infinity, so that a drag beyond the window's left edge gives
// negative screen pixels rather than column 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

const std::uint32_t* Row(const Surface& s, int y) {
  return s.pixels.data() + static_cast<std::size_t>(y) * s.width;
}

bool RowsDiffer(const Surface& a, const Surface& b, int y) {
  return std::memcmp(Row(a, y), Row(b, y), sizeof(std::uint32_t) * a.width) != 0;
}

}  // namespace

int FitZoom(int usableWidth, int usableHeight, int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 1;
  return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

SIZE ScreenSizeForWindow(int windowWidth, int windowHeight, int zoom) {
  zoom = std::max(zoom, 1);
  return SIZE{std::max(1, windowWidth / zoom), std::max(1, windowHeight / zoom)};
}

POINT ScreenOrigin(int windowWidth, int windowHeight, int screenWidth, int screenHeight, int zoom) {
  zoom = std::max(zoom, 1);
  return POINT{std::max(0, (windowWidth - screenWidth * zoom) / 2),
               std::max(0, (windowHeight - screenHeight * zoom) / 2)};
}

POINT ScreenPointForWindow(int windowX, int windowY, int zoom, POINT origin) {
  zoom = std::max(zoom, 1);
  return POINT{FloorDiv(windowX - origin.x, zoom), FloorDiv(windowY - origin.y, zoom)};
}

RECT ChangedArea(const Surface& before, const Surface& after) {
  if (before.width != after.width || before.height != after.height) {
    return RECT{0, 0, after.width, after.height};
  }
  int top = 0;
  while (top < after.height && !RowsDiffer(before, after, top)) ++top;
  if (top == after.height) return RECT{0, 0, 0, 0};
  int bottom = after.height;
  while (!RowsDiffer(before, after, bottom - 1)) --bottom;
  int left = after.width;
  int right = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint32_t* a = Row(before, y);
    const std::uint32_t* b = Row(after, y);
    int x = 0;
    while (x < left && a[x] == b[x]) ++x;
    left = std::min(left, x);
    int end = after.width;
    while (end > right && a[end - 1] == b[end - 1]) --end;
    right = std::max(right, end);
  }
  return RECT{left, top, right, bottom};
}

void MagnifyArea(const Surface& source, RECT area, int zoom, Surface& out) {
  zoom = std::max(zoom, 1);
  area.left = std::clamp<LONG>(area.left, 0, source.width);
  area.right = std::clamp<LONG>(area.right, area.left, source.width);
  area.top = std::clamp<LONG>(area.top, 0, source.height);
  area.bottom = std::clamp<LONG>(area.bottom, area.top, source.height);
  out.width = (area.right - area.left) * zoom;
  out.height = (area.bottom - area.top) * zoom;
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = &out.pixels[static_cast<std::size_t>(y - area.top) * zoom * out.width];
    for (int x = area.left; x < area.right; ++x) {
      std::fill_n(row + (x - area.left) * zoom, zoom, source.At(x, y));
    }
    for (int r = 1; r < zoom; ++r) {
      std::memcpy(row + static_cast<std::size_t>(r) * out.width, row,
                  sizeof(std::uint32_t) * out.width);
    }
  }
}

Surface Magnify(const Surface& source, int zoom) {
  Surface out;
  MagnifyArea(source, RECT{0, 0, source.width, source.height}, zoom, out);
  return out;
}

}  // namespace platform::host
