#pragma once
// Pictures in the program's resources: packed device-independent bitmaps (header, colour
// table, rows), icon images (a DIB of twice the height: colour rows, then the 1-bit AND
// mask) and icon groups (the directory of the sizes an icon comes in).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/surface.h"

namespace platform::drawing {

// A bitmap resource as 32-bit pixels: 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed
// or with bit-field masks, bottom-up or top-down; colour-table entries come out exactly.
// An empty surface (0 x 0) when the bytes are not such a picture.
Surface DecodeDib(const std::uint8_t* bytes, std::size_t size);

// Colours with one opacity per pixel (0 transparent .. 255 opaque).
struct IconPicture {
  Surface colour;
  std::vector<std::uint8_t> alpha;
};

// One icon image. A 32-bit image with any alpha in it uses that; otherwise set bits of the
// AND mask are transparent. False when the bytes are not an icon image.
bool DecodeIconDib(const std::uint8_t* bytes, std::size_t size, IconPicture* out);

struct IconGroupEntry {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::uint16_t id = 0;  // the icon image's own resource id
};

// The entries of an icon group directory; empty when malformed.
std::vector<IconGroupEntry> ParseIconGroup(const std::uint8_t* bytes, std::size_t size);

// The entry to show at cx x cy: the exact size with the most colours, else the nearest size
// (a larger one before a smaller one at the same distance). Null for an empty group.
const IconGroupEntry* PickIconEntry(const std::vector<IconGroupEntry>& entries, int cx, int cy);

// Nearest-neighbour resize, used when a group has no image of the size asked for.
IconPicture ScaleIcon(const IconPicture& picture, int cx, int cy);

}  // namespace platform::drawing
