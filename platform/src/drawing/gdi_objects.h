#pragma once
// The drawing objects behind HGDIOBJ handles. Each knows its own handle (SelectObject hands
// back the displaced one) and in how many DCs it is selected (DeleteObject refuses those).
#include <cstdint>
#include <memory>

#include "font.h"
#include "host/surface.h"
#include "platform/gdi.h"

namespace platform::drawing {

class GdiObject {
 public:
  enum class Kind { Bitmap, Brush, Pen, Font };

  explicit GdiObject(Kind kind) : kind(kind) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const Kind kind;
  HGDIOBJ handle = nullptr;
  bool stock = false;  // shared, never deleted, may sit in any number of DCs
  int selections = 0;  // DCs holding it now
};

class BitmapObject : public GdiObject {
 public:
  BitmapObject(std::shared_ptr<Surface> pixels, int bitsPerPixel)
      : GdiObject(Kind::Bitmap), pixels(std::move(pixels)), bitsPerPixel(bitsPerPixel) {}
  const std::shared_ptr<Surface> pixels;
  const int bitsPerPixel;  // 32, or 1 for the monochrome default
};

class BrushObject : public GdiObject {
 public:
  // `hollow`: the null brush, which paints nothing.
  BrushObject(COLORREF colour, bool hollow)
      : GdiObject(Kind::Brush), colour(colour), hollow(hollow) {}
  const COLORREF colour;
  const bool hollow;
};

class PenObject : public GdiObject {
 public:
  PenObject(int style, int width, COLORREF colour)
      : GdiObject(Kind::Pen), style(style), width(width < 1 ? 1 : width), colour(colour) {}
  bool Draws() const { return style != PS_NULL; }
  const int style;
  const int width;
  const COLORREF colour;
};

class FontObject : public GdiObject {
 public:
  FontObject(const LOGFONT& description, std::shared_ptr<Font> font)
      : GdiObject(Kind::Font), description(description), font(std::move(font)) {}
  const LOGFONT description;
  const std::shared_ptr<Font> font;
};

}  // namespace platform::drawing
