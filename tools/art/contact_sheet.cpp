/*
 * Lays enlarged pictures out on one sheet and writes pictures as PNG files. Composing takes two
 * passes, since the sheet's size is known only after every item has a place: the first assigns
 * positions row by row, the second paints each item there over a chequerboard. The PNG writers
 * unpack the 32-bit pixels into bytes in the order libpng expects, one dropping alpha and the
 * other keeping it.
 */
#include "contact_sheet.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace art {
namespace {

constexpr int kGap = 12;
constexpr std::uint32_t kGround = 0xFF5A5A5A;
constexpr std::uint32_t kCheckLight = 0xFFFFFFFF;
constexpr std::uint32_t kCheckDark = 0xFFD8D8D8;

// Mixes each channel by the alpha of over, and the result is opaque. Adding 127 rounds to the
// nearest value: black at alpha 128 on white gives (255 * 127 + 127) / 255 = 127. Alpha 255
// returns over's colour and alpha 0 under's.
std::uint32_t Blend(std::uint32_t over, std::uint32_t under) {
  const std::uint32_t a = AlphaOf(over);
  std::uint32_t out = kOpaque;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t top = (over >> shift) & 0xFF;
    const std::uint32_t bottom = (under >> shift) & 0xFF;
    out |= ((top * a + bottom * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

struct Placement {
  int x = 0;
  int y = 0;
};

}  // namespace

Picture ComposeSheet(const std::vector<SheetItem>& items, int zoom, int maxWidth) {
  std::vector<Placement> places;
  int x = kGap;
  int y = kGap;
  int rowHeight = 0;
  int width = 0;
  for (const SheetItem& item : items) {
    const int w = item.picture.width * zoom;
    const int h = item.picture.height * zoom;
    // The first item of a row never wraps, so one that is too wide cannot leave an empty row
    // behind. With maxWidth 100 and items 32 wide when enlarged, the second starts at 56 and just
    // fits (56 + 32 + 12 = 100); the third wraps.
    if (x > kGap && x + w + kGap > maxWidth) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    places.push_back({x, y});
    x += w + kGap;
    width = std::max(width, x);
    rowHeight = std::max(rowHeight, h);
  }
  // width already includes the gap after the widest row. With no items the sheet is a 24 x 24
  // patch of ground.
  Picture sheet(std::max(width, 2 * kGap), y + rowHeight + kGap, kGround);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const SheetItem& item = items[i];
    for (int py = 0; py < item.picture.height * zoom; ++py) {
      for (int px = 0; px < item.picture.width * zoom; ++px) {
        std::uint32_t p = item.picture.At(px / zoom, py / zoom);
        // The key colour becomes fully transparent, so Blend shows only the chequerboard there.
        if (item.hasKey && RgbOf(p) == item.key) p = 0;
        // Squares are 4 sheet pixels wide whatever the zoom, counted from the item's own corner.
        const std::uint32_t check = ((px / 4 + py / 4) % 2 == 0) ? kCheckLight : kCheckDark;
        sheet.At(places[i].x + px, places[i].y + py) = Blend(p, check);
      }
    }
  }
  return sheet;
}

bool WritePng(const Picture& picture, const std::string& path) {
  std::vector<std::uint8_t> rgb(picture.pixels.size() * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // The casts keep the low 8 bits, so each shift picks out one channel without a mask.
    rgb[3 * i] = static_cast<std::uint8_t>(picture.pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(picture.pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(picture.pixels[i]);
  }
  // The simplified interface reports failure by its result rather than by a long jump.
  png_image image;
  // libpng expects the structure zeroed, with only the version, size and format filled in before
  // the call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  // The stride is positive and exactly one row long: top row first, no padding. The null colour
  // map fits a format without a palette.
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                         static_cast<png_int_32>(picture.width * 3), nullptr);
  png_image_free(&image);
  return ok != 0;
}

bool WritePngWithAlpha(const Picture& picture, const std::string& path) {
  std::vector<std::uint8_t> rgba(picture.pixels.size() * 4);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t p = picture.pixels[i];
    rgba[4 * i] = static_cast<std::uint8_t>(p >> 16);
    rgba[4 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    rgba[4 * i + 2] = static_cast<std::uint8_t>(p);
    rgba[4 * i + 3] = AlphaOf(p);
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(),
                                         static_cast<png_int_32>(picture.width * 4), nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace art
