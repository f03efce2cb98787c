/*
 * Paints fills, pictures and masks into a Surface through a clip region kept in surface
 * coordinates. Callers pass device coordinates; the origin is added first, then the work is
 * limited to the clip. The constructor cuts the clip to the surface and Restrict only narrows it,
 * which is what keeps writes inside the pixel array. The clip's rectangles must not overlap, or a
 * half-transparent pixel would be blended twice.
 */
#include "painter.h"

#include <algorithm>
#include <cstring>

namespace platform::drawing {

namespace {

const std::uint32_t* PixelAddress(const Surface& s, LONG x, LONG y) {
  return s.pixels.data() + static_cast<std::size_t>(y) * s.width + x;
}

}  // namespace

std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha) {
  if (alpha >= 255) return over & 0xFFFFFF;
  if (alpha == 0) return under & 0xFFFFFF;
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned u = (under >> shift) & 0xFF;
    const unsigned o = (over >> shift) & 0xFF;
    // Rounded (u * (255 - a) + o * a) / 255.
    const unsigned v = (u * (255 - alpha) + o * alpha + 127) / 255;
    result |= v << shift;
  }
  return result;
}

Painter::Painter(Surface& surface, POINT origin, const Region& clip)
    : surface(surface),
      origin(origin),
      clip(clip.Intersected(RECT{0, 0, surface.width, surface.height})) {}

void Painter::Restrict(const RECT& deviceRect) {
  clip = clip.Intersected(Offset(deviceRect, origin.x, origin.y));
}

void Painter::Fill(const RECT& deviceRect, std::uint32_t pixel) {
  const RECT target = Offset(deviceRect, origin.x, origin.y);
  for (const RECT& c : clip.Rects()) {
    const RECT r = Intersect(target, c);
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = &surface.At(0, y);
      std::fill(row + r.left, row + r.right, pixel);
    }
  }
}

void Painter::Plot(LONG x, LONG y, std::uint32_t pixel) {
  const LONG sx = x + origin.x;
  const LONG sy = y + origin.y;
  if (clip.Contains(sx, sy)) surface.At(sx, sy) = pixel;
}

// Outside the clip the result is false and the output value is left untouched.
bool Painter::Read(LONG x, LONG y, std::uint32_t* pixel) const {
  const LONG sx = x + origin.x;
  const LONG sy = y + origin.y;
  if (!clip.Contains(sx, sy)) return false;
  *pixel = surface.At(sx, sy) & 0xFFFFFF;
  return true;
}

void Painter::Compose(const Surface& source, const std::uint8_t* alpha, RECT sourceRect, LONG x,
                      LONG y) {
  // Source pixel (sx, sy) lands on surface pixel (sx + dx, sy + dy); only the part of the
  // rectangle that lies on the source is copied.
  const LONG dx = x + origin.x - sourceRect.left;
  const LONG dy = y + origin.y - sourceRect.top;
  sourceRect = Intersect(sourceRect, RECT{0, 0, source.width, source.height});
  if (IsEmpty(sourceRect)) return;
  const RECT target = Offset(sourceRect, dx, dy);

  // Copying within one surface: read from a snapshot so overlapping areas come out whole.
  Surface snapshot;
  const Surface* from = &source;
  RECT fromRect = sourceRect;
  if (&source == &surface) {
    snapshot = Surface(Width(sourceRect), Height(sourceRect));
    for (LONG row = 0; row < Height(sourceRect); ++row) {
      std::memcpy(&snapshot.At(0, row), PixelAddress(source, sourceRect.left, sourceRect.top + row),
                  sizeof(std::uint32_t) * Width(sourceRect));
    }
    from = &snapshot;
    fromRect = RECT{0, 0, snapshot.width, snapshot.height};
  }

  for (const RECT& c : clip.Rects()) {
    const RECT r = Intersect(target, c);
    if (IsEmpty(r)) continue;
    for (LONG ty = r.top; ty < r.bottom; ++ty) {
      const LONG sy = ty - dy;  // row in the original source
      // For a snapshot this rebases the row, so source row 7 of a rectangle starting at 5 is
      // snapshot row 2. Without one the two tops cancel out.
      const LONG fy = sy - sourceRect.top + fromRect.top;
      const LONG fx0 = r.left - dx - sourceRect.left + fromRect.left;
      const std::uint32_t* in = PixelAddress(*from, fx0, fy);
      std::uint32_t* out = &surface.At(r.left, ty);
      const LONG n = Width(r);
      if (alpha == nullptr) {
        // The opaque copy carries all 32 bits over, while Blend clears the top byte.
        std::memcpy(out, in, sizeof(std::uint32_t) * n);
        continue;
      }
      // Alpha has the layout of the original source even when the pixels come from the snapshot,
      // so it is indexed by source row, column and width.
      const std::uint8_t* a = alpha + static_cast<std::size_t>(sy) * source.width + (r.left - dx);
      for (LONG i = 0; i < n; ++i) {
        if (a[i] != 0) out[i] = Blend(out[i], in[i], a[i]);
      }
    }
  }
}

void Painter::BlendMask(LONG x, LONG y, int width, int height, const std::uint8_t* mask, int pitch,
                        std::uint32_t pixel) {
  if (width <= 0 || height <= 0) return;
  const RECT target = MakeRect(x + origin.x, y + origin.y, width, height);
  for (const RECT& c : clip.Rects()) {
    const RECT r = Intersect(target, c);
    for (LONG ty = r.top; ty < r.bottom; ++ty) {
      // The mask is indexed from the unclipped target: a glyph starting 3 pixels left of the clip
      // begins with its column 3.
      const std::uint8_t* m = mask + static_cast<std::size_t>(ty - target.top) * pitch;
      std::uint32_t* out = &surface.At(0, ty);
      for (LONG tx = r.left; tx < r.right; ++tx) {
        const std::uint8_t a = m[tx - target.left];
        if (a != 0) out[tx] = Blend(out[tx], pixel, a);
      }
    }
  }
}

}  // namespace platform::drawing
