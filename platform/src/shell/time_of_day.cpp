/*
 * Text() and UntilNextMinute() both work from Now(), which returns the fixed minute if one is set
 * and otherwise adds the host clock's advance to the pair of readings kept from construction.
 */
#include "time_of_day.h"

#include <chrono>
#include <ctime>

namespace platform::shell {

namespace {

constexpr clock::Millis kMinute = 60'000;
constexpr clock::Millis kDay = 24 * 60 * kMinute;

clock::Millis LocalMillisAfterMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const clock::Millis millis = sinceEpoch.count() % 1000;
  // The broken-down time stops at whole seconds, so the milliseconds come from the epoch count:
  // 01:02:03.004 gives 3723 * 1000 + 4 = 3723004.
  return ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * clock::Millis{1000} + millis;
}

}  // namespace

TimeOfDay& TimeOfDay::Get() {
  static TimeOfDay instance;
  return instance;
}

TimeOfDay::TimeOfDay() : wallAtStart(LocalMillisAfterMidnight()), hostAtStart(clock::Now()) {}

clock::Millis TimeOfDay::Now() {
  const int fixed = overrideMinutes.load();
  if (fixed >= 0) return fixed * kMinute;
  const clock::Millis t = wallAtStart + (clock::Now() - hostAtStart);
  // Wraps past midnight, and adding kDay keeps a negative sum in range too: 86370000 (23:59:30)
  // plus 60000 gives 30000.
  return ((t % kDay) + kDay) % kDay;
}

std::u16string TimeOfDay::Text() { return FormatClock(static_cast<int>(Now() / kMinute)); }

// Never 0: exactly on a minute, as with any fixed time, the result is the full 60000.
clock::Millis TimeOfDay::UntilNextMinute() { return kMinute - Now() % kMinute; }

void TimeOfDay::SetOverride(int minutesAfterMidnight) {
  overrideMinutes.store(minutesAfterMidnight < 0 ? -1 : minutesAfterMidnight % (24 * 60));
}

std::u16string FormatClock(int minutesAfterMidnight) {
  // 1445 becomes 5 (00:05) and -5 becomes 1435 (23:55).
  const int m = ((minutesAfterMidnight % (24 * 60)) + 24 * 60) % (24 * 60);
  const int hours = m / 60;
  const int minutes = m % 60;
  return std::u16string{
      static_cast<char16_t>(u'0' + hours / 10), static_cast<char16_t>(u'0' + hours % 10), u':',
      static_cast<char16_t>(u'0' + minutes / 10), static_cast<char16_t>(u'0' + minutes % 10)};
}

}  // namespace platform::shell
