#pragma once
// What the tuner screen makes of one reading from the capture thread: the meter value for
// its input level, whether the frequency is worth showing, and the note tracker's answer
// for the display. Kept apart from the window code so each rule can be checked on its own,
// and so the command-line companion takes every reading exactly as the screen does.
#include <cstdint>

#include "analysis/note_tracker.h"

namespace reading_path {

// Where the trigger stands until one is stored, and how many estimates the tracker keeps.
constexpr std::int32_t kDefaultTrigger = 30;
constexpr std::int32_t kTrackerLength = 10;

// The level meter's range. The meter control keeps every position it is given within it,
// so a step past either end shows as that end.
constexpr std::int32_t kMeterLowest = 0;
constexpr std::int32_t kMeterHighest = 100;

// The lowest and highest frequencies worth showing, in thousandths of a hertz. Both lie
// inside the analyser's band, so its edge estimates never reach the display.
constexpr std::uint64_t kLowestMillihertz = 60000;
constexpr std::uint64_t kHighestMillihertz = 600000;

// Input level to meter value: quiet levels are compressed by three, the middle passes one
// to one (less 20), loud levels are compressed by four above 60. Integer division truncates
// toward zero, so the pieces meet: 29 -> 9, 30 -> 10, 79 -> 59, 80 -> 60.
constexpr std::int32_t MeterValue(std::int32_t level) {
  if (level <= 29) return level / 3;
  if (level <= 79) return level - 20;
  return (level - 80) / 4 + 60;
}

// The meter moves halfway from where it stands toward the new value.
constexpr std::int32_t MeterStep(std::int32_t value, std::int32_t current) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + current;
  // Rounded down, also for a negative sum.
  return static_cast<std::int32_t>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
}

// A reading passes when its own meter value (not the averaged one) is above the trigger.
constexpr bool AboveTrigger(std::int32_t value, std::int32_t trigger) { return value > trigger; }

constexpr bool InBand(std::uint64_t millihertz) {
  return millihertz >= kLowestMillihertz && millihertz <= kHighestMillihertz;
}

// What one reading does on the screen.
struct Step {
  std::int32_t value = 0;  // the reading's own meter value, the one the trigger is compared with
  std::int32_t meter = 0;  // the position the meter is given
  bool aboveTrigger = false;
  bool inBand = false;
  double shown = 0.0;  // for the display: the tracker's answer, 0 when it has none

  // Passed both gates, so the tracker took it and the display was given its answer.
  bool Accepted() const { return aboveTrigger && inBand; }
};

// One reading as the screen takes it: the meter moves from `meterShown` toward the
// reading's value; a reading above `trigger` and inside the band goes to `tracker`.
Step Take(std::uint64_t millihertz, std::int32_t level, std::int32_t meterShown,
          std::int32_t trigger, NoteTracker& tracker);

// The screen's side of the path without a window, for programs that report readings
// instead of showing them: the meter's position, the trigger and the note tracker.
class Screen {
 public:
  explicit Screen(std::int32_t trigger) : trigger(trigger) {}

  // As switching on: the meter empty and the tracker set to its length.
  bool SwitchOn();
  // `meter` of the result is where the meter then stands, within its range.
  Step Take(std::uint64_t millihertz, std::int32_t level);
  std::int32_t Meter() const { return meter; }

 private:
  NoteTracker tracker;
  std::int32_t trigger;
  std::int32_t meter = kMeterLowest;
};

}  // namespace reading_path
