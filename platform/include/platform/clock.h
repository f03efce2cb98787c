#pragma once
// The host's one clock. Every time-out, timer, sleep and pacing in the host layer reads
// and waits on it, so tests can stop time and step it instead of waiting for real.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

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
// `deadline`; `deadline` < 0 means no limit. Returns ready().
template <class Ready>
bool WaitUntil(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, Millis deadline,
               Ready ready) {
  if (ready()) return true;
  detail::RegisterWaiter(&cv);
  for (;;) {
    if (ready()) break;
    const Millis now = Now();
    if (deadline >= 0 && now >= deadline) break;
    if (IsManual()) {
      cv.wait_for(lock, detail::kManualPoll);
    } else if (deadline < 0) {
      cv.wait(lock);
    } else {
      cv.wait_for(lock, std::chrono::milliseconds(deadline - now));
    }
  }
  detail::UnregisterWaiter(&cv);
  return ready();
}

// Suspends the calling thread for `ms` of host time.
void SleepFor(Millis ms);

}  // namespace platform::clock
