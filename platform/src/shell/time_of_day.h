#pragma once
// The time of day the title bar's clock shows: the local wall-clock time when first
// asked, carried forward by the host clock (so a test's manual time moves it too), or a
// fixed time set for reproducible screenshots.
#include <atomic>
#include <string>

#include "host/clock.h"

namespace platform::shell {

class TimeOfDay {
 public:
  static TimeOfDay& Get();

  // Milliseconds after local midnight, now.
  clock::Millis Now();
  // "HH:MM" for now.
  std::u16string Text();
  // Milliseconds until the minute shown next begins (1 .. 60000).
  clock::Millis UntilNextMinute();

  // Minutes after midnight to show from now on; negative for the real time.
  void SetOverride(int minutesAfterMidnight);

 private:
  TimeOfDay();

  const clock::Millis wallAtStart;  // local milliseconds after midnight ...
  const clock::Millis hostAtStart;  // ... at this host-clock reading
  std::atomic<int> overrideMinutes{-1};
};

// "HH:MM" for a number of minutes after midnight (taken modulo a day).
std::u16string FormatClock(int minutesAfterMidnight);

}  // namespace platform::shell
