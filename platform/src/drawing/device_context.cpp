/*
 * Resolves where a device context reads and draws, and tracks the objects selected into it. A
 * non-null target marks a window's DC; otherwise the selected bitmap supplies the pixels.
 * Selection goes through Select to Swap, which keeps an object's selections count in step with the
 * slots. ReleaseAll has to run before the DC is dropped, or those counts stay raised.
 */
#include "device_context.h"

namespace platform::drawing {

DeviceContext::DeviceContext(std::shared_ptr<Surface> target, POINT origin, const Region& clip)
    : target(std::move(target)), origin(origin), clip(clip) {}

DeviceContext::DeviceContext(std::shared_ptr<BitmapObject> initialBitmap) {
  Select(std::move(initialBitmap));
}

std::optional<Painter> DeviceContext::MakePainter() const {
  if (target) return Painter(*target, origin, clip);
  // The shared default bitmap is nobody's to draw on.
  if (!bitmap || bitmap->stock) return std::nullopt;
  Surface& pixels = *bitmap->pixels;
  return Painter(pixels, POINT{0, 0}, Region(RECT{0, 0, pixels.width, pixels.height}));
}

const Surface* DeviceContext::Source(POINT* sourceOrigin) const {
  if (target) {
    *sourceOrigin = origin;
    return target.get();
  }
  if (!bitmap || bitmap->stock) return nullptr;
  *sourceOrigin = POINT{0, 0};
  return bitmap->pixels.get();
}

const Surface* DeviceContext::Pixels() const {
  // Unlike Source, this also hands out the shared default bitmap.
  if (target) return target.get();
  return bitmap ? bitmap->pixels.get() : nullptr;
}

template <class T>
std::shared_ptr<GdiObject> DeviceContext::Swap(std::shared_ptr<T>& slot,
                                               std::shared_ptr<GdiObject> object) {
  std::shared_ptr<GdiObject> displaced = slot;
  // Reselecting the same object must leave its count alone. The cast below relies on Select having
  // matched the kind to the slot.
  if (displaced == object) return displaced;
  if (displaced) --displaced->selections;
  slot = std::static_pointer_cast<T>(std::move(object));
  ++slot->selections;
  return displaced;
}

std::shared_ptr<GdiObject> DeviceContext::Select(std::shared_ptr<GdiObject> object) {
  switch (object->kind) {
    case GdiObject::Kind::Bitmap:
      if (!IsMemory()) return nullptr;
      // A bitmap serves one DC at a time, apart from stock bitmaps and reselection into the DC
      // that already holds it.
      if (object != bitmap && !object->stock && object->selections > 0) return nullptr;
      return Swap(bitmap, std::move(object));
    case GdiObject::Kind::Brush:
      return Swap(brush, std::move(object));
    case GdiObject::Kind::Pen:
      return Swap(pen, std::move(object));
    case GdiObject::Kind::Font:
      return Swap(font, std::move(object));
  }
  return nullptr;
}

void DeviceContext::ReleaseAll() {
  for (GdiObject* o : {static_cast<GdiObject*>(bitmap.get()), static_cast<GdiObject*>(brush.get()),
                       static_cast<GdiObject*>(pen.get()), static_cast<GdiObject*>(font.get())}) {
    // Counts drop before the resets, which may destroy the objects.
    if (o != nullptr) --o->selections;
  }
  bitmap.reset();
  brush.reset();
  pen.reset();
  font.reset();
}

}  // namespace platform::drawing
