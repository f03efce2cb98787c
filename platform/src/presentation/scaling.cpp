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
  return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

SIZE ScreenSizeForWindow(int windowWidth, int windowHeight, int zoom) {
  zoom = std::max(zoom, 1);
  return SIZE{std::max(1, windowWidth / zoom), std::max(1, windowHeight / zoom)};
}

POINT ScreenPointForWindow(int windowX, int windowY, int zoom) {
  zoom = std::max(zoom, 1);
  return POINT{FloorDiv(windowX, zoom), FloorDiv(windowY, zoom)};
}

Surface Magnify(const Surface& source, int zoom) {
  zoom = std::max(zoom, 1);
  Surface out(source.width * zoom, source.height * zoom);
  for (int y = 0; y < source.height; ++y) {
    std::uint32_t* row = &out.At(0, y * zoom);
    for (int x = 0; x < source.width; ++x) {
      std::fill_n(row + x * zoom, zoom, source.At(x, y));
    }
    for (int r = 1; r < zoom; ++r) {
      std::memcpy(&out.At(0, y * zoom + r), row, sizeof(std::uint32_t) * out.width);
    }
  }
  return out;
}

}  // namespace platform::host
