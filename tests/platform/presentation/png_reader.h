/*
 * Decodes a whole PNG file through libpng's simplified API into a Surface, and gives nullopt when
 * either the header cannot be read or the pixels cannot be decoded.
 */
#pragma once
// Reads a PNG back for the tests: what was written, as 0x00RRGGBB pixels.
#include <png.h>

#include <cstring>
#include <optional>
#include <string>

#include "host/surface.h"

namespace tw_test {

inline std::optional<platform::Surface> ReadPng(const std::string& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  platform::Surface s(static_cast<int>(image.width), static_cast<int>(image.height));
  for (std::size_t i = 0; i < s.pixels.size(); ++i) {
    // Rows lie packed without padding, since the stride passed above is 0; the bytes FF 00 00
    // become 0xFF0000.
    s.pixels[i] =
        (std::uint32_t{rgb[3 * i]} << 16) | (std::uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
  }
  return s;
}

}  // namespace tw_test
