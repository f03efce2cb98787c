#pragma once
// The tuner's path from one quarter second of sound to what its screen shows, as the
// companion runs it: the buffer analysed as the capture thread analyses it, the reading
// taken as the screen takes it (one shared piece with the tuner), and everything the
// companion reports about the result.
#include <cstdint>

#include "analysis/spectrum_analyser.h"
#include "app/reading_path.h"
#include "band_check.h"
#include "shown_reading.h"

struct QuarterSecond {
  ShownReading shown;
  bool hasReading = false;  // the capture thread posts a reading for it
  double heardHz = 0.0;  // the frequency heard, 0 without a reading (unrounded when analysed here)
  std::int32_t level =
      0;  // the analysis's level: how far the peak stands above the spectrum's mean
  std::int32_t meterLevel =
      0;                   // that level on the meter's 0 to 100 scale, the one the trigger is on
  std::int32_t meter = 0;  // where the level meter stands afterwards
  bool accepted = false;   // passed the trigger and the band and went to the tracker
};

class QuarterSecondPath {
 public:
  static constexpr std::int32_t kBufferLength = SpectrumAnalyser::kBufferLength;

  explicit QuarterSecondPath(std::int32_t trigger) : screen(trigger) {}

  // Prepares the analysis and switches the screen on.
  bool Start();
  // One buffer of kBufferLength samples, starting `time` seconds into the sound.
  QuarterSecond Process(const std::uint8_t* buffer, double time);
  // One reading as the capture engine posted it, `time` seconds after listening began.
  QuarterSecond Receive(std::uint32_t millihertz, std::int32_t level, double time);

 private:
  SpectrumAnalyser analyser;
  BandCheck band;
  reading_path::Screen screen;
};
