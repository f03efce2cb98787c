#pragma once
// The timers of one thread, keyed by (window, id). A timer never piles up: WM_TIMER is
// made when the message is retrieved, and the next one is due a full interval after that.
#include <vector>

#include "host/clock.h"
#include "platform/types.h"

namespace platform::windows {

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  clock::Millis interval = 0;
  TIMERPROC callback = nullptr;
  clock::Millis due = 0;
};

class TimerList {
 public:
  // Starts or replaces the timer; with no window the id is chosen here. Returns the id.
  UINT_PTR Set(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback, clock::Millis now);
  bool Kill(HWND hwnd, UINT_PTR id);
  void KillAllOf(HWND hwnd);
  const Timer* Get(HWND hwnd, UINT_PTR id) const;

  // The timer due longest ago at `now` (only those of `hwnd` when it is not null), or null.
  Timer* Due(clock::Millis now, HWND hwnd);
  // The earliest due time among the timers the filter allows; -1 when there are none.
  clock::Millis NextDue(HWND hwnd) const;
  static void Fired(Timer& timer, clock::Millis now) { timer.due = now + timer.interval; }

 private:
  std::vector<Timer> timers;
  UINT_PTR nextThreadTimerId = 1;
};

}  // namespace platform::windows
