#pragma once
// Readings cross from the capture thread to the window as whole millihertz (half a
// millihertz rounds up); the window turns them back into hertz.
#include <cmath>
#include <cstdint>

#include "analysis/spectrum_analyser.h"

inline std::uint32_t MillihertzOf(double hz) {
  return static_cast<std::uint32_t>(std::floor(hz * 1000 + 0.5));
}

inline double HertzOf(std::uint32_t millihertz) { return millihertz * 0.001; }

// What the capture thread posts for one buffer.
struct Reading {
  std::uint32_t millihertz = 0;
  std::int32_t level = 0;
};

// Analyses one buffer as the capture thread does. False when it posts nothing for it: the
// analysis could not be made or found no peak. The analyser keeps the unrounded result.
inline bool ReadBuffer(SpectrumAnalyser& analyser, const std::uint8_t* bytes,
                       std::int32_t byteCount, Reading& reading) {
  if (!analyser.Analyse(bytes, byteCount) || analyser.Frequency() == 0.0) return false;
  reading.millihertz = MillihertzOf(analyser.Frequency());
  reading.level = analyser.Level();
  return true;
}
