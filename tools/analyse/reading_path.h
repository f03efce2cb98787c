#pragma once
// The tuner's path from one quarter-second buffer to what the screen shows, without a
// window: the buffer analysed as the capture thread analyses it, and the reading taken as
// the screen takes it, through the screen's own reading path.
#include <cstdint>

#include "analysis/spectrum_analyser.h"
#include "app/reading_path.h"

struct BufferResult {
  bool hasReading = false;     // the capture thread would post a reading
  double frequency = 0.0;      // the frequency heard (0 without a reading); unrounded when analysed here
  double postedHz = 0.0;       // the reading as the screen receives it
  std::int32_t level = 0;
  std::int32_t meter = 0;      // where the level meter stands afterwards
  bool aboveTrigger = false;
  bool inBand = false;
  bool accepted = false;       // passed both gates and went to the tracker
  double tracked = 0.0;        // the tracker's answer, 0 when it has none
};

class ReadingPath {
 public:
  static constexpr std::int32_t kBufferLength = SpectrumAnalyser::kBufferLength;

  explicit ReadingPath(std::int32_t trigger) : screen(trigger) {}

  // Prepares the analyser and switches the screen on.
  bool Start();
  // Analyses one buffer as the capture thread does, then receives its reading.
  BufferResult Process(const std::uint8_t* buffer);
  // One reading as the screen receives it from the capture thread.
  BufferResult Receive(std::uint32_t millihertz, std::int32_t level);

 private:
  SpectrumAnalyser analyser;
  reading_path::Screen screen;
};
