#pragma once
// The drawing area's host side: what the window system, the presenter and tests need
// beside the handheld's drawing calls (platform/gdi.h).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "host/surface.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace platform::drawing {

// How the window system gets device contexts for windows: a DC that draws onto a target
// surface with its coordinate origin at `origin` (target pixels) and everything clipped to
// the union of `clip` (target pixels).
HDC CreateTargetDC(std::shared_ptr<Surface> target, POINT origin, std::vector<RECT> clip);

// The pixels behind a DC (its target surface, or the bitmap selected into a
// memory DC) and behind a bitmap; null for unknown handles.
const Surface* SurfaceOfDC(HDC hdc);
const Surface* SurfaceOfBitmap(HBITMAP bitmap);
// A new 32-bit bitmap holding a copy of `pixels`.
HBITMAP CreateBitmapFromSurface(const Surface& pixels);
// An icon's pixels with its opacity in the top byte (0 = transparent, 255 = opaque).
bool IconImage(HICON icon, Surface* argb);

// Writes an 8-bit RGB PNG; false when the file cannot be written.
bool SavePng(const Surface& surface, const std::string& path);

// Where fonts are looked for, first match wins: "tahoma.ttf" / "tahomabd.ttf", then
// "DejaVuSans.ttf" / "DejaVuSans-Bold.ttf". Fonts created later use the new list; tests
// point it at an empty folder to check that text works without any font file.
void SetFontDirectories(const std::vector<std::string>& directories);
std::vector<std::string> DefaultFontDirectories();

// How many drawing objects (stock ones included) and device contexts exist now: a long run
// whose counts grow leaks them.
std::size_t LiveObjectCount();
std::size_t LiveDeviceContextCount();

// ---- For the host's own windows (the controls, the shell's bars) ----------------------

// A solid brush for the length of one paint.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF colour) : brush(CreateSolidBrush(colour)) {}
  ~SolidBrush() { DeleteObject(brush); }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH get() const { return brush; }

 private:
  HBRUSH brush;
};

void Fill(HDC hdc, const RECT& rect, COLORREF colour);
// A one-pixel frame just inside `rect`; nothing for an empty rectangle.
void Frame(HDC hdc, const RECT& rect, COLORREF colour);

}  // namespace platform::drawing
