#pragma once
// Readings cross from the capture thread to the window as whole millihertz (half a
// millihertz rounds up); the window turns them back into hertz.
#include <cmath>
#include <cstdint>

inline std::uint32_t MillihertzOf(double hz) {
  return static_cast<std::uint32_t>(std::floor(hz * 1000 + 0.5));
}

inline double HertzOf(std::uint32_t millihertz) { return millihertz * 0.001; }
