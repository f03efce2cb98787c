#pragma once
// The host's one clock. Every time-out, timer, sleep and pacing in the host layer reads
// and waits on it, so tests can stop time and step it instead of waiting for real.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/activity.h"

namespace platform::clock {

using Millis = std::int64_t;

// Milliseconds of host time since the process started (or since manual time was set).
Millis Now();

// Test hook: from now on time stands still at `start` and moves only by Advance.
void UseManualTime(Millis start = 0);
// Moves manual time forward and wakes every waiter so it can look at the new time.
void Advance(Millis ms);
// Back to real time (continuing from the current host time).
void UseRealTime();
bool IsManual();

namespace detail {
// Manual waiters poll at this real interval as well as being woken by Advance.
constexpr std::chrono::milliseconds kManualPoll{2};
void RegisterWaiter(std::condition_variable* cv);
void UnregisterWaiter(std::condition_variable* cv);
}  // namespace detail

// Waits on `cv` (with `lock` held on entry and exit) until `ready()` or host time reaches
// `deadline`; `deadline` < 0 means no limit. Returns ready(). Every host wait comes here,
// and whatever readies one wakes `cv` through activity::Notify, so that the program's
// threads are known to be idle while they wait here (see activity.h).
template <class Ready>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Millis deadline,
               Ready ready) {
  if (ready()) return true;
  detail::RegisterWaiter(&cv);
  for (;;) {
    if (ready()) break;
    const Millis now = Now();
    if (deadline >= 0 && now >= deadline) break;
    // Counted as blocked with nothing ready from here until whoever readies this wait
    // wakes it through activity::Notify (or the deadline comes).
    activity::detail::Blocking(&cv, deadline);
    if (IsManual()) {
      cv.wait_for(lock, detail::kManualPoll);
    } else if (deadline < 0) {
      cv.wait(lock);
    } else {
      cv.wait_for(lock, std::chrono::milliseconds(deadline - now));
    }
  }
  activity::detail::Running();
  detail::UnregisterWaiter(&cv);
  return ready();
}

// Suspends the calling thread for `ms` of host time.
void SleepFor(Millis ms);

}  // namespace platform::clock
