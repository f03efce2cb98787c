/*
 * Checks bitmap and icon files and cuts them into the pieces that resources store. Both readers
 * rely on ReadDibLayout, which validates an info header and works out the table and row sizes;
 * they then compare those sizes with the bytes actually present. For icons, IconFromFile yields
 * the images with their directory fields, and EncodeGroupIcon later writes a directory that refers
 * to them by resource id instead of file offset.
 */
#include "image_files.h"

#include <cstring>

#include "byte_writer.h"

namespace rc {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgbCompression = 0;
constexpr std::uint32_t kBitfieldsCompression = 3;
constexpr std::int64_t kLargestSide = 0x8000;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Low byte first: 0x34, 0x12 reads as 0x1234. There is no bounds check here or in Dword, so
// callers must test the size before reading.
std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t Dword(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(Word(bytes, at)) |
         (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16);
}

// What a DIB (info header, palette, pixels) occupies, read from its info header.
struct DibLayout {
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows stored top down
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::size_t tableBytes = 0;  // colour masks and palette after the header
  // One pixel row, including its padding to a multiple of 4 bytes.
  std::size_t rowBytes = 0;
};

// Reads the info header at `at`; false with `error` set when this program cannot use it.
bool ReadDibLayout(const std::vector<std::uint8_t>& bytes, std::size_t at, DibLayout& dib,
                   std::string& error) {
  // The smallest header covers every field read below, the last of which ends at byte 36. Checking
  // it first makes it possible to read the header's own size, which is then checked against the
  // data again.
  if (bytes.size() < at + kInfoHeaderSize) {
    error = "truncated bitmap header";
    return false;
  }
  dib.headerSize = Dword(bytes, at);
  if (dib.headerSize != 40 && dib.headerSize != 52 && dib.headerSize != 56 &&
      dib.headerSize != 108 && dib.headerSize != 124) {
    error = "unsupported bitmap header of " + std::to_string(dib.headerSize) + " bytes";
    return false;
  }
  if (bytes.size() < at + dib.headerSize) {
    error = "truncated bitmap header";
    return false;
  }
  // The casts go through a signed 32-bit type so that 0xFFFFFFF0 becomes a height of -16. Holding
  // the result in 64 bits lets Rows negate it without overflow.
  dib.width = static_cast<std::int32_t>(Dword(bytes, at + 4));
  dib.height = static_cast<std::int32_t>(Dword(bytes, at + 8));
  dib.planes = Word(bytes, at + 12);
  dib.bitCount = Word(bytes, at + 14);
  const std::uint32_t compression = Dword(bytes, at + 16);
  const std::uint32_t colorsUsed = Dword(bytes, at + 32);
  if (dib.width <= 0 || dib.width > kLargestSide || dib.height == 0 || dib.height > kLargestSide ||
      dib.height < -kLargestSide) {
    error = "bitmap size " + std::to_string(dib.width) + " x " + std::to_string(dib.height) +
            " is out of range";
    return false;
  }
  if (dib.planes != 1) {
    error = "bitmap has " + std::to_string(dib.planes) + " planes, not 1";
    return false;
  }
  const std::uint16_t bits = dib.bitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    error = "unsupported bitmap depth of " + std::to_string(bits) + " bits";
    return false;
  }
  const bool bitfields = compression == kBitfieldsCompression && (bits == 16 || bits == 32);
  if (compression != kRgbCompression && !bitfields) {
    error = "unsupported bitmap compression " + std::to_string(compression);
    return false;
  }
  // Images deeper than 8 bits need no palette but may carry one, accepted up to 256 colours. The
  // limit also keeps the table size computed below small.
  const std::uint32_t paletteLimit = bits <= 8 ? (1u << bits) : 256u;
  if (colorsUsed > paletteLimit) {
    error = "bitmap palette of " + std::to_string(colorsUsed) + " colours is too large";
    return false;
  }
  // A count of zero means a full palette at 8 bits or fewer, so 4 bits gives 16 colours and 64
  // bytes; at greater depths it means no palette.
  const std::uint32_t colors = colorsUsed != 0 ? colorsUsed : bits <= 8 ? (1u << bits) : 0u;
  // With the 40-byte header the three 4-byte colour masks follow it; the longer headers already
  // contain them, so adding 12 there would count them twice.
  const std::size_t masks = bitfields && dib.headerSize == kInfoHeaderSize ? 12 : 0;
  dib.tableBytes = masks + 4u * colors;
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // units, 16 bytes.
  dib.rowBytes = static_cast<std::size_t>((dib.width * bits + 31) / 32 * 4);
  return true;
}

std::size_t Rows(const DibLayout& dib) {
  return static_cast<std::size_t>(dib.height < 0 ? -dib.height : dib.height);
}

}  // namespace

bool BitmapFromFile(const std::vector<std::uint8_t>& file, std::vector<std::uint8_t>& out,
                    std::string& error) {
  if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M') {
    error = "not a bitmap file (no BM header)";
    return false;
  }
  DibLayout dib;
  if (!ReadDibLayout(file, kFileHeaderSize, dib, error)) return false;
  const std::size_t tableEnd = kFileHeaderSize + dib.headerSize + dib.tableBytes;
  // The file header stores the pixel position from the start of the file. It may lie beyond the
  // table but not inside it: for 8 bits with a full palette and a 40-byte header, the table ends
  // at 14 + 40 + 1024 = 1078.
  const std::size_t pixels = Dword(file, 10);
  if (tableEnd > file.size() || pixels < tableEnd) {
    error = "bitmap palette overlaps its pixels or the end of the file";
    return false;
  }
  const std::size_t pixelBytes = dib.rowBytes * Rows(dib);
  // The first test keeps the subtraction from wrapping below zero, and subtracting avoids an
  // overflow that adding the two sizes could cause.
  if (pixels > file.size() || file.size() - pixels < pixelBytes) {
    error = "bitmap pixel data is truncated";
    return false;
  }
  // The output is touched only once all checks have passed. The resource keeps no pixel offset, so
  // the rows must directly follow the table; bytes after the last row are dropped.
  out.assign(file.begin() + kFileHeaderSize, file.begin() + static_cast<std::ptrdiff_t>(tableEnd));
  out.insert(out.end(), file.begin() + static_cast<std::ptrdiff_t>(pixels),
             file.begin() + static_cast<std::ptrdiff_t>(pixels + pixelBytes));
  return true;
}

bool IconFromFile(const std::vector<std::uint8_t>& file, std::vector<IconImage>& out,
                  std::string& error) {
  // On failure this may still hold the images read before the bad one, so use it only when the
  // result is true.
  out.clear();
  if (file.size() < 6 || Word(file, 0) != 0 || Word(file, 2) != 1) {
    error = "not an icon file";
    return false;
  }
  const std::size_t count = Word(file, 4);
  if (count == 0) {
    error = "icon file holds no images";
    return false;
  }
  if (file.size() < 6 + 16 * count) {
    error = "icon directory is truncated";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    // Entries are 16 bytes each after a 6-byte header, so the second starts at 22. Messages count
    // images from 1.
    const std::size_t entry = 6 + 16 * i;
    const std::string which = "icon image " + std::to_string(i + 1);
    IconImage image;
    image.width = file[entry];
    image.height = file[entry + 1];
    image.colorCount = file[entry + 2];
    image.planes = Word(file, entry + 4);
    image.bitCount = Word(file, entry + 6);
    const std::size_t size = Dword(file, entry + 8);
    const std::size_t offset = Dword(file, entry + 12);
    if (size == 0 || offset > file.size() || file.size() - offset < size) {
      error = which + " lies outside the file";
      return false;
    }
    image.data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                      file.begin() + static_cast<std::ptrdiff_t>(offset + size));
    // A PNG image is recognised by its signature and copied as it is: its size is not compared
    // with the directory, and zero planes or depth stay zero. The length test must come before the
    // compare.
    const bool png = size >= sizeof kPngSignature &&
                     std::memcmp(image.data.data(), kPngSignature, sizeof kPngSignature) == 0;
    if (!png) {
      DibLayout dib;
      if (!ReadDibLayout(image.data, 0, dib, error)) {
        error = which + ": " + error;
        return false;
      }
      // An icon's DIB is twice as high as the icon: the colour rows, then the mask rows.
      const std::int64_t width = image.width == 0 ? 256 : image.width;
      const std::int64_t height = image.height == 0 ? 256 : image.height;
      // A 32 x 32 icon must therefore have a DIB height of 64. A negative height never matches, so
      // top-down icons are refused.
      if (dib.width != width || dib.height != 2 * height) {
        error = which + " is " + std::to_string(dib.width) + " x " +
                std::to_string(dib.height / 2) + " but its directory entry says " +
                std::to_string(width) + " x " + std::to_string(height);
        return false;
      }
      // The mask has one bit per pixel, padded like any row. For 32 x 32 at 4 bits with a full
      // palette: 40 + 64 + (16 + 4) * 32 = 744 bytes. Extra bytes beyond that are accepted and
      // kept.
      const std::size_t maskRowBytes = static_cast<std::size_t>((width + 31) / 32 * 4);
      const std::size_t needed = dib.headerSize + dib.tableBytes +
                                 (dib.rowBytes + maskRowBytes) * static_cast<std::size_t>(height);
      if (size < needed) {
        error = which + " is truncated";
        return false;
      }
      // Only zero directory values are filled in from the DIB; others are kept even where the two
      // differ.
      if (image.planes == 0) image.planes = dib.planes;
      if (image.bitCount == 0) image.bitCount = dib.bitCount;
    }
    out.push_back(std::move(image));
  }
  return true;
}

// Needs at least one id per image, in the same order; ids is indexed without a check.
std::vector<std::uint8_t> EncodeGroupIcon(const std::vector<IconImage>& images,
                                          const std::vector<std::uint16_t>& ids) {
  ByteWriter out;
  out.Word(0);  // reserved
  out.Word(1);  // icons, not cursors
  out.Word(static_cast<std::uint16_t>(images.size()));
  for (std::size_t i = 0; i < images.size(); ++i) {
    const IconImage& image = images[i];
    out.Byte(image.width);
    out.Byte(image.height);
    out.Byte(image.colorCount);
    out.Byte(0);
    out.Word(image.planes);
    out.Word(image.bitCount);
    out.Dword(static_cast<std::uint32_t>(image.data.size()));
    // This id takes the place of the file's 4-byte offset, so an entry is 14 bytes here, not 16:
    // two images give 6 + 28 = 34 bytes.
    out.Word(ids[i]);
  }
  return out.Take();
}

}  // namespace rc
