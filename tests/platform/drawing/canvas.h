#pragma once
// A memory DC with its own bitmap, for tests that draw and then read the pixels back.
#include <map>
#include <string>
#include <vector>

#include "host/drawing.h"
#include "platform/gdi.h"

namespace drawing_test {

class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateCompatibleBitmap(dc, width, height);
    previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  const platform::Surface& Pixels() const { return *platform::drawing::SurfaceOfDC(dc); }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previous = nullptr;
};

// The surface as rows of characters, one per pixel, through `legend` (COLORREF -> char);
// colours missing from the legend show as '?'.
inline std::vector<std::string> PixelMap(const platform::Surface& s,
                                         const std::map<COLORREF, char>& legend) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.height; ++y) {
    std::string row;
    for (int x = 0; x < s.width; ++x) {
      auto it = legend.find(platform::ColorrefFromPixel(s.At(x, y)));
      row.push_back(it == legend.end() ? '?' : it->second);
    }
    rows.push_back(row);
  }
  return rows;
}

// Bounding box of every pixel that differs from `background`; empty when there is none.
inline RECT InkBounds(const platform::Surface& s, COLORREF background) {
  RECT box{s.width, s.height, 0, 0};
  const std::uint32_t paper = platform::PixelFromColorref(background);
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if ((s.At(x, y) & 0xFFFFFF) == paper) continue;
      if (x < box.left) box.left = x;
      if (y < box.top) box.top = y;
      if (x + 1 > box.right) box.right = x + 1;
      if (y + 1 > box.bottom) box.bottom = y + 1;
    }
  }
  if (box.right <= box.left) return RECT{0, 0, 0, 0};
  return box;
}

}  // namespace drawing_test
