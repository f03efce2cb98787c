#pragma once
// The tuner's path from one quarter-second buffer to what the screen shows, without a
// window: analysis, the reading as the capture thread posts it (whole millihertz), the
// level meter, the trigger and band gates, and the note tracker.
#include <cstdint>
#include <string>

#include "analysis/note_tracker.h"
#include "analysis/reading.h"
#include "analysis/spectrum_analyser.h"

// The screen's mapping of an analysis level onto the 0 to 100 meter.
std::int32_t MeterValue(std::int32_t level);
// The meter moves halfway from `position` towards each new value, within 0 to 100.
std::int32_t NextMeterPosition(std::int32_t meterValue, std::int32_t position);
// Whether a reading reaches the tracker: the mapped level strictly above the trigger and
// the frequency within 60 to 600 Hz, both ends included.
bool PassesTrigger(std::int32_t meterValue, std::int32_t trigger);
bool InBand(double hz);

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
  static constexpr std::int32_t kDefaultTrigger = 30;

  explicit ReadingPath(std::int32_t trigger) : trigger(trigger) {}

  // Prepares the analyser and resets the tracker as switching on does.
  bool Start();
  // Analyses one buffer as the capture thread does, then receives its reading.
  BufferResult Process(const std::uint8_t* buffer);
  // One reading as the screen receives it from the capture thread.
  BufferResult Receive(std::uint32_t millihertz, std::int32_t level);

 private:
  SpectrumAnalyser analyser;
  NoteTracker tracker;
  std::int32_t trigger;
  std::int32_t meter = 0;
};
