/*
 * Supplies host time in milliseconds, either from the steady clock or from a manual counter that
 * moves only when told to. Switching modes or advancing the counter notifies the registered
 * condition variables, so that waiting threads can look at the time again.
 */
#include "host/clock.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace platform::clock {
namespace {

using Steady = std::chrono::steady_clock;

struct State {
  std::mutex mutex;
  Steady::time_point origin = Steady::now();
  Millis offset = 0;  // host time at `origin` in real mode
  std::atomic<bool> manual{false};
  std::atomic<Millis> manualNow{0};
  std::vector<std::condition_variable*> waiters;
};

State& TheState() {
  static State state;
  return state;
}

Millis RealNow(State& s) {
  // With an offset of 500 and 20 ms since origin, the result is 520.
  return s.offset +
         std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - s.origin).count();
}

}  // namespace

Millis Now() {
  State& s = TheState();
  if (s.manual.load(std::memory_order_acquire)) return s.manualNow.load();
  // Origin and offset change together in UseRealTime, so real time is computed under the lock.
  std::lock_guard<std::mutex> lock(s.mutex);
  return RealNow(s);
}

bool IsManual() { return TheState().manual.load(std::memory_order_acquire); }

void UseManualTime(Millis start) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The counter is set before the flag is released; a reader that sees manual mode therefore also
  // sees this start value.
  s.manualNow.store(start);
  s.manual.store(true, std::memory_order_release);
  for (auto* cv : s.waiters) cv->notify_all();
}

void Advance(Millis ms) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Negative steps count as 0, so advancing never moves time back.
  s.manualNow.fetch_add(std::max<Millis>(ms, 0));
  for (auto* cv : s.waiters) cv->notify_all();
}

void UseRealTime() {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // In real mode the offset must stay, or time would jump to an old counter value.
  if (!s.manual.load()) return;
  // Real time continues from where manual time stopped.
  s.offset = s.manualNow.load();
  s.origin = Steady::now();
  s.manual.store(false, std::memory_order_release);
  for (auto* cv : s.waiters) cv->notify_all();
}

namespace detail {
void RegisterWaiter(std::condition_variable* cv) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.waiters.push_back(cv);
}
void UnregisterWaiter(std::condition_variable* cv) {
  State& s = TheState();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Removes one entry only, so a variable registered twice stays registered for its other waiter.
  auto it = std::find(s.waiters.begin(), s.waiters.end(), cv);
  if (it != s.waiters.end()) s.waiters.erase(it);
}
}  // namespace detail

void SleepFor(Millis ms) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  const Millis deadline = Now() + std::max<Millis>(ms, 0);
  WaitUntil(cv, lock, deadline, [] { return false; });
}

}  // namespace platform::clock
