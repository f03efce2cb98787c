#pragma once
// Draws onto a surface through a coordinate origin and a clip region. Every operation takes
// device coordinates (origin added) and writes only inside the clip, which never reaches
// past the surface's edges.
#include <cstdint>

#include "host/surface.h"
#include "region.h"

namespace platform::drawing {

// Straight alpha blend of one 0x00RRGGBB pixel over another; alpha 0..255.
std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned alpha);

class Painter {
 public:
  // `clip` is in surface pixels.
  Painter(Surface& surface, POINT origin, const Region& clip);

  // Narrows the clip to `deviceRect` as well.
  void Restrict(const RECT& deviceRect);

  void Fill(const RECT& deviceRect, std::uint32_t pixel);
  void Plot(LONG x, LONG y, std::uint32_t pixel);
  // False when (x, y) is outside the clip.
  bool Read(LONG x, LONG y, std::uint32_t* pixel) const;

  // Copies `sourceRect` (source surface pixels) to device point (x, y); `alpha`, when not
  // null, holds one opacity per source pixel (source.width per row): 0 leaves the
  // destination, 255 replaces it, anything else blends. The source may be this surface.
  void Compose(const Surface& source, const std::uint8_t* alpha, RECT sourceRect, LONG x, LONG y);

  // Blends `pixel` through a coverage mask (`pitch` bytes per row) placed at device (x, y).
  void BlendMask(LONG x, LONG y, int width, int height, const std::uint8_t* mask, int pitch,
                 std::uint32_t pixel);

  const Region& Clip() const { return clip; }

 private:
  Surface& surface;
  POINT origin;
  Region clip;
};

}  // namespace platform::drawing
