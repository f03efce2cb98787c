#pragma once
// A picture as the artwork sources describe it: 0xAARRGGBB pixels, rows top to bottom.
// Bitmaps are always opaque; only icon images carry alpha.
#include <cstdint>
#include <vector>

namespace art {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  Picture() = default;
  Picture(int w, int h, std::uint32_t fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

constexpr std::uint32_t kOpaque = 0xFF000000u;

constexpr std::uint8_t AlphaOf(std::uint32_t argb) { return static_cast<std::uint8_t>(argb >> 24); }
constexpr std::uint32_t RgbOf(std::uint32_t argb) { return argb & 0x00FFFFFFu; }

}  // namespace art
