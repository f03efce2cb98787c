// Copies, fills, rectangles, lines and single pixels through a DC.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "gdi_state.h"
#include "platform/gdi.h"

using platform::drawing::BrushObject;
using platform::drawing::DeviceContext;
using platform::drawing::GdiObject;
using platform::drawing::GdiState;
using platform::drawing::Painter;
using platform::drawing::Pixel;

namespace {

// Stamps a pen of `width` pixels centred on (x, y).
void Stamp(Painter& painter, LONG x, LONG y, int width, std::uint32_t pixel) {
  if (width <= 1) {
    painter.Plot(x, y, pixel);
    return;
  }
  // The far edges are exclusive: width 3 covers x - 1 to x + 1, and width 2 covers x - 1 and x.
  const LONG half = width / 2;
  painter.Fill(RECT{x - half, y - half, x - half + width, y - half + width}, pixel);
}

// Bresenham from (x0, y0) towards (x1, y1); the end point itself is not drawn, so lines
// joined end to start draw each corner once.
void DrawLine(Painter& painter, LONG x0, LONG y0, LONG x1, LONG y1, int width,
              std::uint32_t pixel) {
  const LONG dx = std::abs(x1 - x0);
  const LONG dy = -std::abs(y1 - y0);
  const LONG stepX = x0 < x1 ? 1 : -1;
  const LONG stepY = y0 < y1 ? 1 : -1;
  // One error term serves both axes, with dy held negative, so a pass may step x, y or both. From
  // (0, 0) to (4, 2) it starts at 4 - 2 = 2 and stamps (0, 0), (1, 1), (2, 1) and (3, 2). Equal
  // ends draw nothing.
  LONG error = dx + dy;
  LONG x = x0;
  LONG y = y0;
  while (x != x1 || y != y1) {
    Stamp(painter, x, y, width, pixel);
    // Taken before either step so that both tests see the same error.
    const LONG twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

}  // namespace

// Raster operations other than SRCCOPY are refused. The lock covers lookup and drawing together;
// std::mutex is not recursive, so code running under it must not call back into these functions.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  if (rop != SRCCOPY || width < 0 || height < 0) return FALSE;
  auto to = gdi.FindDC(dst);
  auto from = gdi.FindDC(src);
  if (!to || !from) return FALSE;
  POINT sourceOrigin{};
  const platform::Surface* source = from->Source(&sourceOrigin);
  if (source == nullptr) return FALSE;  // nothing selected to copy from
  auto painter = to->MakePainter();
  // A destination with nothing to draw on counts as success, whereas a missing source fails.
  if (!painter) return TRUE;
  const RECT sourceRect =
      platform::drawing::MakeRect(sx + sourceOrigin.x, sy + sourceOrigin.y, width, height);
  painter->Compose(*source, nullptr, sourceRect, x, y);
  return TRUE;
}

// Returns 0 for an unknown DC or brush or a null rect; a hollow brush, or a DC with nothing to
// draw on, still returns 1.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  auto b = gdi.FindAs<BrushObject>(brush, GdiObject::Kind::Brush);
  if (!dc || !b || rect == nullptr) return 0;
  auto painter = dc->MakePainter();
  if (painter && !b->hollow) painter->Fill(*rect, Pixel(b->colour));
  return 1;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return FALSE;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  auto painter = dc->MakePainter();
  if (!painter) return TRUE;
  // Both slots must be filled by now: the DeviceContext constructors leave pen and brush null, and
  // these lines dereference them.
  const auto& pen = *dc->pen;
  const auto& brush = *dc->brush;
  if (!pen.Draws()) {
    // Without an outline the figure is one pixel smaller each way.
    if (!brush.hollow) painter->Fill(RECT{left, top, right - 1, bottom - 1}, Pixel(brush.colour));
    return TRUE;
  }
  // The outline lies inside [left, right) x [top, bottom); the brush fills what it encloses.
  const LONG w = pen.width;
  if (!brush.hollow) {
    // For (0, 0, 10, 8) and a 2-pixel pen, the inside is x 2 to 7 and y 2 to 5.
    painter->Fill(RECT{left + w, top + w, right - w, bottom - w}, Pixel(brush.colour));
  }
  const std::uint32_t ink = Pixel(pen.colour);
  // The bands are clamped to the opposite side so that a pen wider than the rectangle does not
  // spill out of it. They overlap at the corners in the same ink.
  painter->Fill(RECT{left, top, right, std::min<LONG>(top + w, bottom)}, ink);
  painter->Fill(RECT{left, std::max<LONG>(bottom - w, top), right, bottom}, ink);
  painter->Fill(RECT{left, top, std::min<LONG>(left + w, right), bottom}, ink);
  painter->Fill(RECT{std::max<LONG>(right - w, left), top, right, bottom}, ink);
  return TRUE;
}

// Paints nothing; it sets the point where the next LineTo starts. previous may be null.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = dc->position;
  dc->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return FALSE;
  const POINT from = dc->position;
  // The position moves even when nothing gets drawn, so a chain of calls keeps its place; the old
  // one is copied first as the line's start.
  dc->position = POINT{x, y};
  auto painter = dc->MakePainter();
  if (painter && dc->pen->Draws()) {
    DrawLine(*painter, from.x, from.y, x, y, dc->pen->width, Pixel(dc->pen->colour));
  }
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return CLR_INVALID;
  auto painter = dc->MakePainter();
  std::uint32_t old = 0;
  // The read tests whether the pixel can be reached; the value it returns is not used.
  if (!painter || !painter->Read(x, y, &old)) return CLR_INVALID;
  painter->Plot(x, y, Pixel(colour));
  // Gives back the requested colour without its top byte, not the colour that was replaced.
  return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  GdiState& gdi = GdiState::Get();
  std::lock_guard<std::mutex> lock(gdi.mutex);
  auto dc = gdi.FindDC(hdc);
  if (!dc) return CLR_INVALID;
  // Reading goes through a painter too, so a memory DC holding just the default bitmap yields
  // CLR_INVALID.
  auto painter = dc->MakePainter();
  std::uint32_t pixel = 0;
  if (!painter || !painter->Read(x, y, &pixel)) return CLR_INVALID;
  return platform::ColorrefFromPixel(pixel);
}
