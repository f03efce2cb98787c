/*
 * Turns packed bitmap and icon bytes into 32-bit pixel surfaces, and chooses and resizes icon
 * images. Decoding has two stages: ParseLayout checks the header and records where the palette,
 * masks and rows lie, then ReadRows unpacks pixels from that layout. Icon images take the same
 * route over the first half of their stored rows, then get their opacity from alpha or the AND
 * mask. ParseIconGroup and PickIconEntry work on the directory alone and yield the id of the image
 * to decode. Malformed input comes back as an empty result or false.
 */
#include "dib.h"

#include <bit>
#include <cstdlib>
#include <limits>

namespace platform::drawing {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;
// Larger pictures than this are treated as damaged data rather than allocated.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;

// Assembling values byte by byte lets fields sit at odd addresses and reads little-endian data on
// any host. The caller checks the bounds.
std::uint16_t Word(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Dword(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Locates one channel inside a 16- or 32-bit pixel. A mask of 0 means the channel is absent and
// extracts as 0. The mask is taken to be one unbroken run of bits.
struct ChannelMask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit ChannelMask(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  std::uint32_t Extract(std::uint32_t value) const {
    if (mask == 0) return 0;
    const std::uint32_t v = (value & mask) >> shift;
    // Wider channels keep their top 8 bits: a 10-bit 1023 becomes 255.
    if (bits >= 8) return v >> (bits - 8);
    const std::uint32_t top = (1u << bits) - 1;
    // Scales to 0..255 with rounding, so a full channel reaches 255: a 5-bit 16 gives (16 * 255 +
    // 15) / 31 = 132, and 31 gives 255.
    return (v * 255 + top / 2) / top;
  }
};

// Where everything of one DIB is, after its header has been checked against its size.
struct DibLayout {
  int width = 0;
  int rows = 0;  // rows of the whole stored picture (an icon's colour and mask rows)
  bool topDown = false;
  int bitCount = 0;
  std::vector<std::uint32_t> palette;  // 0x00RRGGBB
  ChannelMask red, green, blue, alpha;
  std::size_t bitsOffset = 0;
  std::size_t stride = 0;
};

// Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
std::size_t StrideOf(int width, int bitCount) {
  return ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
}

// Writes *out on success only. offset moves past the header, then any separate masks, then the
// colour table, so the order of these steps decides where the pixel rows are expected.
bool ParseLayout(const std::uint8_t* bytes, std::size_t size, DibLayout* out) {
  if (bytes == nullptr || size < 12) return false;
  const std::uint32_t headerSize = Dword(bytes);
  DibLayout d;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colours = 0;
  std::size_t paletteEntrySize = 4;
  std::size_t offset = 0;
  if (headerSize == 12) {  // the old core header: 16-bit sizes, 3-byte colour entries
    d.width = Word(bytes + 4);
    d.rows = Word(bytes + 6);
    d.bitCount = Word(bytes + 10);
    paletteEntrySize = 3;
    offset = 12;
  } else if (headerSize >= 40 && headerSize <= size) {
    const auto width = static_cast<std::int32_t>(Dword(bytes + 4));
    const auto height = static_cast<std::int32_t>(Dword(bytes + 8));
    // The lowest 32-bit value has no positive counterpart, so std::abs would overflow on it.
    if (height == std::numeric_limits<std::int32_t>::min()) return false;
    d.width = width;
    d.rows = std::abs(height);
    d.topDown = height < 0;
    d.bitCount = Word(bytes + 14);
    compression = Dword(bytes + 16);
    colours = Dword(bytes + 32);
    offset = headerSize;
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
      const std::size_t maskCount = compression == kBiAlphaBitfields ? 4 : 3;
      // Larger headers carry the masks inside themselves at this same position, so offset moves on
      // for the 40-byte header alone.
      const std::uint8_t* masks = bytes + 40;
      if (headerSize == 40) {  // the masks follow the plain header
        if (size < 40 + 4 * maskCount) return false;
        offset += 4 * maskCount;
      } else if (headerSize < 40 + 4 * maskCount) {
        return false;
      }
      d.red = ChannelMask(Dword(masks));
      d.green = ChannelMask(Dword(masks + 4));
      d.blue = ChannelMask(Dword(masks + 8));
      // Three masks are required here, but a header of at least 56 bytes has room for a fourth at
      // offset 52.
      if (maskCount == 4 || headerSize >= 56) d.alpha = ChannelMask(Dword(masks + 12));
    } else if (compression != kBiRgb) {
      return false;  // run-length and embedded formats are not used by the program
    }
  } else {
    return false;
  }

  if (d.width <= 0 || d.rows <= 0) return false;
  // Multiplied in 64 bits because two large sizes would overflow an int. An icon's mask rows count
  // towards the limit.
  if (static_cast<std::int64_t>(d.width) * d.rows > kMaxPixels) return false;
  switch (d.bitCount) {
    case 1:
    case 4:
    case 8:
      if (compression != kBiRgb) return false;
      break;
    case 16:
      // Uncompressed 16-bit pixels hold 5 bits per channel; bit-field pictures keep the masks read
      // above.
      if (compression == kBiRgb) {
        d.red = ChannelMask(0x7C00);
        d.green = ChannelMask(0x03E0);
        d.blue = ChannelMask(0x001F);
      }
      break;
    case 24:
      if (compression != kBiRgb) return false;
      break;
    case 32:
      if (compression == kBiRgb) {
        d.red = ChannelMask(0x00FF0000);
        d.green = ChannelMask(0x0000FF00);
        d.blue = ChannelMask(0x000000FF);
        d.alpha = ChannelMask(0xFF000000);
      }
      break;
    default:
      return false;
  }

  std::size_t paletteCount = 0;
  if (d.bitCount <= 8) {
    // A count of 0 means the full table, such as 16 entries at 4 bits. A shorter table is
    // accepted, and ReadRows paints indexes beyond it black.
    paletteCount = colours != 0 ? colours : (1u << d.bitCount);
    if (paletteCount > 256) return false;
  } else {
    paletteCount = colours;  // an optional table that true-colour pictures may carry
    if (paletteCount > 256) return false;
  }
  if (offset + paletteCount * paletteEntrySize > size) return false;
  if (d.bitCount <= 8) {
    d.palette.resize(paletteCount);
    for (std::size_t i = 0; i < paletteCount; ++i) {
      const std::uint8_t* e = bytes + offset + i * paletteEntrySize;
      d.palette[i] =
          (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
    }
  }
  d.bitsOffset = offset + paletteCount * paletteEntrySize;
  d.stride = StrideOf(d.width, d.bitCount);
  *out = std::move(d);
  return true;
}

// Reads `count` rows starting at stored row `first` into a picture of that height; stored
// rows run bottom-up unless the layout says otherwise.
bool ReadRows(const std::uint8_t* bytes, std::size_t size, const DibLayout& d, int first, int count,
              Surface* colour, std::vector<std::uint8_t>* alpha) {
  // Checked before the surface is allocated, so a short buffer that declares a big picture is
  // refused cheaply.
  if (d.bitsOffset + d.stride * (first + count) > size) return false;
  *colour = Surface(d.width, count);
  if (alpha != nullptr) alpha->assign(static_cast<std::size_t>(d.width) * count, 0);
  for (int stored = 0; stored < count; ++stored) {
    const std::uint8_t* row = bytes + d.bitsOffset + d.stride * (first + stored);
    // With three bottom-up rows, stored row 0 lands on y = 2.
    const int y = d.topDown ? stored : count - 1 - stored;
    for (int x = 0; x < d.width; ++x) {
      std::uint32_t pixel = 0;
      std::uint32_t a = 0;
      if (d.bitCount <= 8) {
        const int perByte = 8 / d.bitCount;
        // The leftmost pixel sits in the high bits: at 4 bits, x = 0 shifts by 8 - 4 * 1 = 4 and x
        // = 1 by 0.
        const int shift = 8 - d.bitCount * (x % perByte + 1);
        const unsigned index = (row[x / perByte] >> shift) & ((1u << d.bitCount) - 1);
        pixel = index < d.palette.size() ? d.palette[index] : 0;
      } else if (d.bitCount == 24) {
        const std::uint8_t* p = row + 3 * x;
        pixel = (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) |
                p[0];
      } else {
        const std::uint32_t v = d.bitCount == 16 ? Word(row + 2 * x) : Dword(row + 4 * x);
        pixel = (d.red.Extract(v) << 16) | (d.green.Extract(v) << 8) | d.blue.Extract(v);
        a = d.alpha.Extract(v);
      }
      colour->At(x, y) = pixel;
      if (alpha != nullptr)
        (*alpha)[static_cast<std::size_t>(y) * d.width + x] = static_cast<std::uint8_t>(a);
    }
  }
  return true;
}

// A bitmap file's own header is not part of a resource, but accepting it costs nothing.
void SkipFileHeader(const std::uint8_t*& bytes, std::size_t& size) {
  if (bytes != nullptr && size > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
    // Both references move together, so later offsets count from the DIB header and the end of the
    // buffer stays the same.
    bytes += 14;
    size -= 14;
  }
}

}  // namespace

Surface DecodeDib(const std::uint8_t* bytes, std::size_t size) {
  SkipFileHeader(bytes, size);
  DibLayout d;
  if (!ParseLayout(bytes, size, &d)) return Surface();
  Surface colour;
  if (!ReadRows(bytes, size, d, 0, d.rows, &colour, nullptr)) return Surface();
  return colour;
}

// The declared height covers colour and mask rows, so a 32 x 32 icon states 64 and an odd count is
// refused. *out is left alone on failure.
bool DecodeIconDib(const std::uint8_t* bytes, std::size_t size, IconPicture* out) {
  DibLayout d;
  if (!ParseLayout(bytes, size, &d) || d.topDown || d.rows % 2 != 0) return false;
  const int height = d.rows / 2;
  IconPicture picture;
  std::vector<std::uint8_t> alpha;
  if (!ReadRows(bytes, size, d, 0, height, &picture.colour, &alpha)) return false;

  bool hasAlpha = false;
  if (d.bitCount == 32) {
    // A 32-bit image whose alpha is 0 throughout would be invisible, so it is treated as having
    // none and uses the mask.
    for (std::uint8_t a : alpha) hasAlpha = hasAlpha || a != 0;
  }
  if (hasAlpha) {
    picture.alpha = std::move(alpha);
  } else {
    // The AND mask follows the colour rows: 1 bit per pixel, bottom-up, set = transparent.
    const std::size_t maskStride = StrideOf(d.width, 1);
    const std::size_t maskOffset = d.bitsOffset + d.stride * height;
    // Starts opaque, and set mask bits then clear pixels. A 32-bit image too short to hold a mask
    // stays fully opaque.
    picture.alpha.assign(static_cast<std::size_t>(d.width) * height, 255);
    if (maskOffset + maskStride * height <= size) {
      for (int stored = 0; stored < height; ++stored) {
        const std::uint8_t* row = bytes + maskOffset + maskStride * stored;
        const int y = height - 1 - stored;
        for (int x = 0; x < d.width; ++x) {
          if ((row[x / 8] >> (7 - x % 8)) & 1) {
            picture.alpha[static_cast<std::size_t>(y) * d.width + x] = 0;
          }
        }
      }
    } else if (d.bitCount != 32) {
      return false;  // only a 32-bit image can do without its mask
    }
  }
  *out = std::move(picture);
  return true;
}

// The directory is a 6-byte head (a zero word, type 1, the count) and then 14-byte entries. The
// whole table is measured first, so a truncated one yields no entries rather than some.
std::vector<IconGroupEntry> ParseIconGroup(const std::uint8_t* bytes, std::size_t size) {
  std::vector<IconGroupEntry> entries;
  if (bytes == nullptr || size < 6 || Word(bytes) != 0 || Word(bytes + 2) != 1) return entries;
  const std::size_t count = Word(bytes + 4);
  constexpr std::size_t kEntrySize = 14;
  if (6 + count * kEntrySize > size) return entries;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = bytes + 6 + i * kEntrySize;
    IconGroupEntry entry;
    // A byte cannot hold 256, so 0 stands for it.
    entry.width = e[0] == 0 ? 256 : e[0];
    entry.height = e[1] == 0 ? 256 : e[1];
    entry.bitCount = Word(e + 6);
    entry.id = Word(e + 12);
    entries.push_back(entry);
  }
  return entries;
}

// Distance is the width difference plus the height difference. For 32 x 32, entries of 24 x 24 and
// 40 x 40 both score 16 and the wider one wins; a full tie keeps the earlier entry. The result
// points into entries, so it must not outlive that vector or a change to it.
const IconGroupEntry* PickIconEntry(const std::vector<IconGroupEntry>& entries, int cx, int cy) {
  const IconGroupEntry* best = nullptr;
  auto better = [cx, cy](const IconGroupEntry& a, const IconGroupEntry& b) {
    const int da = std::abs(a.width - cx) + std::abs(a.height - cy);
    const int db = std::abs(b.width - cx) + std::abs(b.height - cy);
    if (da != db) return da < db;
    if (a.width != b.width) return a.width > b.width;
    return a.bitCount > b.bitCount;
  };
  for (const IconGroupEntry& e : entries) {
    if (best == nullptr || better(e, *best)) best = &e;
  }
  return best;
}

// Returns a plain copy when a size is not positive, the picture is empty or the size already
// matches. Otherwise picture.alpha must hold width * height values.
IconPicture ScaleIcon(const IconPicture& picture, int cx, int cy) {
  const Surface& in = picture.colour;
  if (cx <= 0 || cy <= 0 || in.width <= 0 || in.height <= 0) return picture;
  if (cx == in.width && cy == in.height) return picture;
  IconPicture out;
  out.colour = Surface(cx, cy);
  out.alpha.assign(static_cast<std::size_t>(cx) * cy, 0);
  for (int y = 0; y < cy; ++y) {
    // Rounding down keeps the last row inside the source: scaling 48 rows to 32 sends row 31 to
    // 46.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * in.height / cy);
    for (int x = 0; x < cx; ++x) {
      const int sx = static_cast<int>(static_cast<std::int64_t>(x) * in.width / cx);
      out.colour.At(x, y) = in.At(sx, sy);
      out.alpha[static_cast<std::size_t>(y) * cx + x] =
          picture.alpha[static_cast<std::size_t>(sy) * in.width + sx];
    }
  }
  return out;
}

}  // namespace platform::drawing
