#pragma once
// What the tuner screen makes of one reading from the capture thread: the meter value for
// its input level, and whether the frequency is worth showing. Kept apart from the window
// code so each rule can be checked on its own.
#include <cstdint>

namespace reading_path {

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

}  // namespace reading_path
