/*
 * Runs the entry once on a thread of its own and hands its result to whoever waits. One mutex
 * guards the flags and the result, and one condition variable announces first that the thread
 * runs, then that it has ended. Destruction joins, so the entry must return before the object can
 * go.
 */
#include "program_thread.h"

#include "host/activity.h"

namespace platform::host {

ProgramThread::~ProgramThread() { Join(); }

bool ProgramThread::Start(Entry entry, std::function<void()> onEnd) {
  std::unique_lock<std::mutex> lock(mutex);
  if (started) return false;
  started = true;
  // The program's first thread; the threads it starts join it among the program's.
  thread = std::thread([this, entry = std::move(entry), onEnd = std::move(onEnd),
                        member = activity::Membership::Enlist()]() mutable {
    member.Adopt();
    {
      std::lock_guard<std::mutex> hold(mutex);
      running = true;
      changed.notify_all();
    }
    const int exitCode = entry();
    member = activity::Membership();
    {
      std::lock_guard<std::mutex> hold(mutex);
      result = exitCode;
      ended = true;
      changed.notify_all();
    }
    // Called with the mutex free and `ended` already set, so the callback may itself ask Ended().
    // A waiter can wake before it has run; Join returns only after it.
    if (onEnd) onEnd();
  });
  changed.wait(lock, [&] { return running; });
  return true;
}

bool ProgramThread::Started() const {
  std::lock_guard<std::mutex> lock(mutex);
  return started;
}

bool ProgramThread::Ended() const {
  std::lock_guard<std::mutex> lock(mutex);
  return ended;
}

std::optional<int> ProgramThread::WaitForExit(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex);
  if (!started) return std::nullopt;
  if (!changed.wait_for(lock, limit, [&] { return ended; })) return std::nullopt;
  return result;
}

int ProgramThread::Join() {
  if (thread.joinable()) thread.join();
  std::lock_guard<std::mutex> lock(mutex);
  return result;
}

}  // namespace platform::host
