/*
 * Cuts a strip into equal cells and settles one opacity byte per strip pixel up front, so that
 * drawing only has to pick a cell and pass both to the painter.
 */
#include "image_list.h"

#include "platform/gdi.h"

namespace platform::drawing {

std::shared_ptr<ImageList> ImageList::FromStrip(const Surface& strip, int cx, COLORREF mask) {
  if (cx <= 0 || strip.width < cx || strip.height <= 0) return nullptr;
  auto list = std::make_shared<ImageList>();
  list->cx = cx;
  // A partial cell at the right end is dropped: 50 pixels at 16 each give 3 images.
  list->count = strip.width / cx;
  list->strip = strip;
  list->opacity.assign(strip.pixels.size(), 255);
  if (mask != CLR_NONE) {
    const std::uint32_t key =
        mask == CLR_DEFAULT ? (strip.At(0, 0) & 0xFFFFFF) : PixelFromColorref(mask);
    for (std::size_t i = 0; i < strip.pixels.size(); ++i) {
      // The top byte of a pixel is ignored in the match.
      if ((strip.pixels[i] & 0xFFFFFF) == key) list->opacity[i] = 0;
    }
  }
  return list;
}

bool ImageList::Draw(Painter& painter, int index, LONG x, LONG y) const {
  if (index < 0 || index >= count) return false;
  painter.Compose(strip, opacity.data(), MakeRect(index * cx, 0, cx, strip.height), x, y);
  return true;
}

}  // namespace platform::drawing
