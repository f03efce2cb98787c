#pragma once
// The 16 colours every 4-bit bitmap of the program is drawn with, in their usual order.
#include <array>
#include <cstdint>

namespace art {

// 0x00RRGGBB; index 0 black, 2 dark green, 6 teal, 10 bright green, 15 white.
constexpr std::array<std::uint32_t, 16> kStandardPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// The palette index of `rgb`, or -1 when it is not one of the 16.
constexpr int StandardIndex(std::uint32_t rgb) {
  for (int i = 0; i < 16; ++i) {
    if (kStandardPalette[static_cast<std::size_t>(i)] == rgb) return i;
  }
  return -1;
}

}  // namespace art
