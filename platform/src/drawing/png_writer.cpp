// Screenshots: a surface as an 8-bit RGB PNG file.
#include <png.h>

#include <cstring>
#include <vector>

#include "host/drawing.h"
#include "platform/gdi.h"

namespace platform::drawing {

bool SavePng(const Surface& surface, const std::string& path) {
  if (surface.width <= 0 || surface.height <= 0 ||
      surface.pixels.size() != static_cast<std::size_t>(surface.width) * surface.height) {
    return false;
  }
  std::vector<std::uint8_t> rgb(surface.pixels.size() * 3);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    const std::uint32_t p = surface.pixels[i];
    rgb[3 * i] = static_cast<std::uint8_t>(p >> 16);
    rgb[3 * i + 1] = static_cast<std::uint8_t>(p >> 8);
    rgb[3 * i + 2] = static_cast<std::uint8_t>(p);
  }
  // The simplified interface reports failure by its result, with no long jumps through
  // this code.
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface.width);
  image.height = static_cast<png_uint_32>(surface.height);
  image.format = PNG_FORMAT_RGB;
  const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                         static_cast<png_int_32>(surface.width * 3), nullptr);
  png_image_free(&image);
  return ok != 0;
}

}  // namespace platform::drawing
