/*
 * Holds timers in an unsorted list and finds them by linear search on window and id. Set computes
 * the due time, Due picks the most overdue timer without changing it, and the caller moves it on
 * with Fired; until then Due keeps returning it.
 */
#include "timer_list.h"

#include <algorithm>

#include "platform/windows.h"

namespace platform::windows {

UINT_PTR TimerList::Set(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC callback,
                        clock::Millis now) {
  // Raises short intervals to the minimum, so an elapse of 0 cannot leave a timer permanently due.
  const clock::Millis interval = std::max<clock::Millis>(elapseMs, USER_TIMER_MINIMUM);
  if (hwnd == nullptr) {
    // A thread timer gets a fresh id unless the caller names one of its own thread timers.
    if (id == 0 || Get(nullptr, id) == nullptr) {
      // After the counter wraps, ids may still be in use, and 0 is reserved to mean no id.
      do {
        id = nextThreadTimerId++;
        if (nextThreadTimerId == 0) nextThreadTimerId = 1;
      } while (id == 0 || Get(nullptr, id) != nullptr);
    }
  }
  for (Timer& t : timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.callback = callback;
      t.due = now + interval;
      return id;
    }
  }
  timers.push_back(Timer{hwnd, id, interval, callback, now + interval});
  return id;
}

bool TimerList::Kill(HWND hwnd, UINT_PTR id) {
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers.end()) return false;
  timers.erase(it);
  return true;
}

void TimerList::KillAllOf(HWND hwnd) {
  std::erase_if(timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

// The pointer is good only until the list next changes, since adding or erasing can move the
// elements.
const Timer* TimerList::Get(HWND hwnd, UINT_PTR id) const {
  for (const Timer& t : timers) {
    if (t.hwnd == hwnd && t.id == id) return &t;
  }
  return nullptr;
}

Timer* TimerList::Due(clock::Millis now, HWND hwnd) {
  Timer* best = nullptr;
  for (Timer& t : timers) {
    if (hwnd != nullptr && t.hwnd != hwnd) continue;
    // The strict comparison lets the earlier list entry win when due times are equal.
    if (t.due <= now && (best == nullptr || t.due < best->due)) best = &t;
  }
  return best;
}

clock::Millis TimerList::NextDue(HWND hwnd) const {
  clock::Millis next = -1;
  for (const Timer& t : timers) {
    if (hwnd != nullptr && t.hwnd != hwnd) continue;
    if (next < 0 || t.due < next) next = t.due;
  }
  return next;
}

}  // namespace platform::windows
