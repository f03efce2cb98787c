/*
 * Builds bitmap and icon files in memory, byte by byte. Each encoder works out its sizes before
 * writing, because the headers that come first state the length of the pixel data behind them. The
 * rows written later must therefore fill exactly the computed stride, which the padding at each
 * row's end ensures. Pixel rows run from bottom to top.
 */
#include "file_encoders.h"

#include "standard_palette.h"

namespace art {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kFileHeaderSize = 14;
// 72 dots per inch, which is what bitmaps usually claim.
constexpr std::uint32_t kPixelsPerMetre = 2835;

class Bytes {
 public:
  // Keeps the low 8 bits only, so callers pass shifted values without masking. Word and Dword
  // build on this to write the low byte first.
  void Byte(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void Word(std::uint32_t v) {
    Byte(v);
    Byte(v >> 8);
  }
  void Dword(std::uint32_t v) {
    Word(v);
    Word(v >> 16);
  }
  // Pads relative to the row's start, because the data before it need not be a multiple of 4 long:
  // the file header alone is 14 bytes.
  void PadTo4(std::size_t rowStart) {
    while ((data.size() - rowStart) % 4 != 0) Byte(0);
  }
  std::vector<std::uint8_t> data;
};

// Bytes in a row, rounded up to a multiple of 4. At 24 bits a width of 10 needs 30 bytes: (240 +
// 31) / 32 * 4 = 32.
std::uint32_t Stride(int width, int bits) {
  return (static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(bits) + 31) / 32 * 4;
}

// `rows` is the height written into the header: an icon's is twice its picture's.
void InfoHeader(Bytes& out, int width, int rows, int bits, std::uint32_t imageBytes,
                std::uint32_t colours) {
  out.Dword(kInfoHeaderSize);
  out.Dword(static_cast<std::uint32_t>(width));
  out.Dword(static_cast<std::uint32_t>(rows));  // positive: bottom row first
  out.Word(1);                                  // planes
  out.Word(static_cast<std::uint32_t>(bits));
  out.Dword(0);  // uncompressed
  out.Dword(imageBytes);
  out.Dword(kPixelsPerMetre);
  out.Dword(kPixelsPerMetre);
  out.Dword(colours);
  out.Dword(0);  // all colours matter
}

void FileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t pixelOffset) {
  out.Byte('B');
  out.Byte('M');
  out.Dword(fileSize);
  out.Dword(0);
  out.Dword(pixelOffset);
}

}  // namespace

bool EncodeBitmap4(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error) {
  // Every pixel is looked up before anything is written, so a failure leaves out as it was.
  std::vector<int> indices(picture.pixels.size());
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    indices[i] = StandardIndex(RgbOf(picture.pixels[i]));
    if (indices[i] < 0) {
      // Turns the index back into a column and a row: index 23 in a picture 10 wide is (3, 2).
      error = "pixel (" + std::to_string(i % static_cast<std::size_t>(picture.width)) + ", " +
              std::to_string(i / static_cast<std::size_t>(picture.width)) +
              ") is not one of the 16 standard colours";
      return false;
    }
  }
  const std::uint32_t stride = Stride(picture.width, 4);
  const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(picture.height);
  // The pixels follow both headers and 16 palette entries of 4 bytes: 14 + 40 + 64 = 118.
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 16 * 4;
  Bytes bytes;
  FileHeader(bytes, pixelOffset + imageBytes, pixelOffset);
  InfoHeader(bytes, picture.width, picture.height, 4, imageBytes, 16);
  for (std::uint32_t rgb : kStandardPalette) bytes.Dword(rgb);  // blue, green, red, 0
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.data.size();
    for (int x = 0; x < picture.width; x += 2) {
      const auto at = [&](int column) {
        return static_cast<std::uint32_t>(
            indices[static_cast<std::size_t>(y) * picture.width + column]);
      };
      // The left pixel of each pair is the high nibble.
      bytes.Byte((at(x) << 4) | (x + 1 < picture.width ? at(x + 1) : 0));
    }
    bytes.PadTo4(rowStart);
  }
  out = std::move(bytes.data);
  return true;
}

std::vector<std::uint8_t> EncodeBitmap24(const Picture& picture) {
  const std::uint32_t stride = Stride(picture.width, 24);
  const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(picture.height);
  const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize;
  Bytes bytes;
  FileHeader(bytes, pixelOffset + imageBytes, pixelOffset);
  // 24-bit pixels hold their colours themselves, so no palette is written and the count is 0.
  InfoHeader(bytes, picture.width, picture.height, 24, imageBytes, 0);
  for (int y = picture.height - 1; y >= 0; --y) {
    const std::size_t rowStart = bytes.data.size();
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.At(x, y);
      bytes.Byte(p);        // blue
      bytes.Byte(p >> 8);   // green
      bytes.Byte(p >> 16);  // red
    }
    bytes.PadTo4(rowStart);
  }
  return std::move(bytes.data);
}

// Encodes the images first, since the directory at the front of the file needs their lengths. Each
// is an info header without a file header, then the colour rows, then a 1-bit mask.
std::vector<std::uint8_t> EncodeIcon(const std::vector<Picture>& images) {
  std::vector<std::vector<std::uint8_t>> encoded;
  for (const Picture& image : images) {
    const std::uint32_t maskStride = Stride(image.width, 1);
    const std::uint32_t colourBytes = static_cast<std::uint32_t>(image.width * image.height) * 4;
    Bytes bytes;
    // The doubled height covers the colour rows and the mask rows. A 32 x 32 image has 4096 colour
    // bytes and 32 mask rows of 4 bytes, 4224 in all.
    InfoHeader(bytes, image.width, 2 * image.height, 32,
               colourBytes + maskStride * static_cast<std::uint32_t>(image.height), 0);
    for (int y = image.height - 1; y >= 0; --y) {
      for (int x = 0; x < image.width; ++x) bytes.Dword(image.At(x, y));  // B, G, R, A
    }
    for (int y = image.height - 1; y >= 0; --y) {
      const std::size_t rowStart = bytes.data.size();
      std::uint32_t bits = 0;
      for (int x = 0; x < image.width; ++x) {
        // A set bit marks a pixel as transparent. The mask has no half tones, so alpha below 0x80
        // counts as clear; the leftmost pixel ends up in the highest bit.
        bits = (bits << 1) | (AlphaOf(image.At(x, y)) < 0x80 ? 1u : 0u);
        if (x % 8 == 7) {
          bytes.Byte(bits);
          bits = 0;
        }
      }
      // Moves a partly filled byte to the high end: at width 20 the last 4 bits shift up by 4.
      if (image.width % 8 != 0) bytes.Byte(bits << (8 - image.width % 8));
      bytes.PadTo4(rowStart);
    }
    encoded.push_back(std::move(bytes.data));
  }

  Bytes file;
  file.Word(0);  // reserved
  file.Word(1);  // icons, not cursors
  file.Word(static_cast<std::uint32_t>(images.size()));
  // The first image follows the 6-byte header and the 16-byte entries. With two images it starts
  // at 38, and if it is 32 x 32 (4264 bytes) the second starts at 4302.
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // One byte cannot hold 256, so the format writes that size as 0.
    file.Byte(images[i].width >= 256 ? 0 : images[i].width);
    file.Byte(images[i].height >= 256 ? 0 : images[i].height);
    file.Byte(0);  // no palette
    file.Byte(0);
    file.Word(1);   // planes
    file.Word(32);  // bits per pixel
    file.Dword(static_cast<std::uint32_t>(encoded[i].size()));
    file.Dword(offset);
    offset += static_cast<std::uint32_t>(encoded[i].size());
  }
  // Must keep the order of the directory loop, because the offsets were added up in that order.
  for (const auto& image : encoded) file.data.insert(file.data.end(), image.begin(), image.end());
  return std::move(file.data);
}

}  // namespace art
