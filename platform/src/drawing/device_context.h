#pragma once
// A device context: where drawing lands (a window's part of a target surface, or the bitmap
// selected into a memory DC) and the drawing state (selected objects, colours, position).
#include <memory>
#include <optional>

#include "gdi_objects.h"
#include "painter.h"
#include "region.h"

namespace platform::drawing {

class DeviceContext {
 public:
  // A window's DC: device (0, 0) is `origin` on `target`; drawing stays inside `clip`.
  DeviceContext(std::shared_ptr<Surface> target, POINT origin, const Region& clip);
  // A memory DC holding `initialBitmap` (the shared monochrome default).
  explicit DeviceContext(std::shared_ptr<BitmapObject> initialBitmap);
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  bool IsMemory() const { return target == nullptr; }

  // A painter over what this DC draws on, clipped; none when there is nothing to draw on
  // (a memory DC with only its default bitmap).
  std::optional<Painter> MakePainter() const;

  // What BitBlt reads: the pixels and where device (0, 0) lies in them; null when empty.
  const Surface* Source(POINT* origin) const;
  // The surface shown to the host's tests and the screen capture.
  const Surface* Pixels() const;

  // Puts `object` in its slot and returns the one it displaced; null when refused (a bitmap
  // into a window's DC, or a bitmap already selected into another DC).
  std::shared_ptr<GdiObject> Select(std::shared_ptr<GdiObject> object);
  // Lets go of every selected object (the DC is being deleted).
  void ReleaseAll();

  std::shared_ptr<BitmapObject> bitmap;
  std::shared_ptr<BrushObject> brush;
  std::shared_ptr<PenObject> pen;
  std::shared_ptr<FontObject> font;
  COLORREF textColour = 0x000000;
  COLORREF backgroundColour = 0xFFFFFF;
  int backgroundMode = OPAQUE;
  POINT position{0, 0};

 private:
  template <class T>
  std::shared_ptr<GdiObject> Swap(std::shared_ptr<T>& slot, std::shared_ptr<GdiObject> object);

  std::shared_ptr<Surface> target;
  POINT origin{0, 0};
  Region clip;
};

}  // namespace platform::drawing
