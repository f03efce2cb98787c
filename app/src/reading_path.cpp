/*
 * Turns one capture reading into a meter position and, if it is accepted, a frequency to show;
 * Screen keeps the meter and tracker state between readings.
 */
#include "app/reading_path.h"

#include <algorithm>

namespace reading_path {

Step Take(std::uint64_t millihertz, std::int32_t level, std::int32_t meterShown,
          std::int32_t trigger, NoteTracker& tracker) {
  Step step;
  step.value = MeterValue(level);
  step.meter = MeterStep(step.value, meterShown);
  step.aboveTrigger = AboveTrigger(step.value, trigger);
  step.inBand = InBand(millihertz);
  // A rejected reading never reaches the tracker; 440000 millihertz goes in as 440.0.
  if (step.Accepted()) step.shown = tracker.Add(static_cast<double>(millihertz) * 0.001);
  return step;
}

bool Screen::SwitchOn() {
  meter = kMeterLowest;
  return tracker.Reset(kTrackerLength);
}

Step Screen::Take(std::uint64_t millihertz, std::int32_t level) {
  Step step = reading_path::Take(millihertz, level, meter, trigger, tracker);
  meter = std::clamp(step.meter, kMeterLowest, kMeterHighest);
  step.meter = meter;
  return step;
}

}  // namespace reading_path
