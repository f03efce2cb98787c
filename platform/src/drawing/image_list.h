#pragma once
// A row of equally wide images cut from one picture, with pixels of the mask colour
// transparent.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/surface.h"
#include "painter.h"

namespace platform::drawing {

class ImageList {
 public:
  // Images `cx` wide, as many as fit in the strip's width; `mask` is a COLORREF, CLR_NONE
  // (nothing transparent) or CLR_DEFAULT (the colour of the top-left pixel). Null when not
  // even one image fits.
  static std::shared_ptr<ImageList> FromStrip(const Surface& strip, int cx, COLORREF mask);

  int Count() const { return count; }
  int ImageWidth() const { return cx; }
  int ImageHeight() const { return strip.height; }
  // False for an index outside the list.
  bool Draw(Painter& painter, int index, LONG x, LONG y) const;

 private:
  Surface strip;
  std::vector<std::uint8_t> opacity;  // 0 or 255 per strip pixel
  int cx = 0;
  int count = 0;
};

}  // namespace platform::drawing
