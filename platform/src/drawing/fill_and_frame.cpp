// The plain fills and one-pixel frames the host's own windows are drawn with.
#include "host/drawing.h"

namespace platform::drawing {

void Fill(HDC hdc, const RECT& rect, COLORREF colour) {
  SolidBrush brush(colour);
  FillRect(hdc, &rect, brush.get());
}

void Frame(HDC hdc, const RECT& r, COLORREF colour) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  SolidBrush brush(colour);
  const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                        {r.left, r.bottom - 1, r.right, r.bottom},
                        {r.left, r.top, r.left + 1, r.bottom},
                        {r.right - 1, r.top, r.right, r.bottom}};
  for (const RECT& e : edges) FillRect(hdc, &e, brush.get());
}

}  // namespace platform::drawing
