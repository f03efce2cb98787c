#pragma once
// Everything behind the drawing handles: the handle tables, the stock objects and the fonts.
// The calls are serialised by one lock, taken once at each call's entry; nothing inside
// takes it again.
#include <memory>
#include <mutex>

#include "device_context.h"
#include "dib.h"
#include "font.h"
#include "gdi_objects.h"
#include "host/handle_table.h"
#include "image_list.h"

namespace platform::drawing {

class GdiState {
 public:
  // Created on first use and kept for the life of the process, so that drawing from a
  // thread that outlives static destruction still finds it.
  static GdiState& Get();

  std::mutex mutex;

  HGDIOBJ Add(std::shared_ptr<GdiObject> object);
  std::shared_ptr<GdiObject> Find(HGDIOBJ handle) const;
  template <class T>
  std::shared_ptr<T> FindAs(HGDIOBJ handle, GdiObject::Kind kind) const {
    auto object = Find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }
  bool Remove(HGDIOBJ handle) { return objects.Remove(handle); }

  // Null for an index that is not a stock object.
  HGDIOBJ Stock(int index) const;

  HDC AddDC(std::shared_ptr<DeviceContext> dc);
  std::shared_ptr<DeviceContext> FindDC(HDC hdc) const { return dcs.Find(hdc); }
  bool RemoveDC(HDC hdc) { return dcs.Remove(hdc); }
  std::size_t ObjectCount() const { return objects.Size(); }
  std::size_t DCCount() const { return dcs.Size(); }
  // A memory DC (null `target`) or a window's DC, with the default objects selected.
  std::shared_ptr<DeviceContext> NewDC(std::shared_ptr<Surface> target, POINT origin,
                                       const Region& clip);

  std::shared_ptr<Font> OpenFont(const LOGFONT& description);

  HandleTable<ImageList> imageLists;
  HandleTable<IconPicture> icons;
  FontLibrary fonts;

 private:
  GdiState();
  HGDIOBJ AddStock(std::shared_ptr<GdiObject> object);

  HandleTable<GdiObject> objects;
  HandleTable<DeviceContext> dcs;
  HGDIOBJ stock[18] = {};
  std::shared_ptr<BitmapObject> defaultBitmap;
};

// The pixel value a COLORREF paints.
inline std::uint32_t Pixel(COLORREF c) { return PixelFromColorref(c); }

}  // namespace platform::drawing
