#pragma once
// The program's user-interface thread: runs the entry, keeps its result, and tells
// whoever waits when it has returned.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace platform::host {

class ProgramThread {
 public:
  using Entry = std::function<int()>;

  ProgramThread() = default;
  ~ProgramThread();  // waits for the entry to return
  ProgramThread(const ProgramThread&) = delete;
  ProgramThread& operator=(const ProgramThread&) = delete;

  // Starts the entry; `onEnd` runs on the program thread right after the entry returns.
  // Returns once the thread runs. False if started before.
  bool Start(Entry entry, std::function<void()> onEnd = {});

  bool Started() const;
  bool Ended() const;
  // The entry's result once it has returned within `limit` (real time).
  std::optional<int> WaitForExit(std::chrono::milliseconds limit);
  // Waits without limit; the entry's result. 0 when never started.
  int Join();

 private:
  mutable std::mutex mutex;
  std::condition_variable changed;
  std::thread thread;
  bool running = false;
  bool started = false;
  bool ended = false;
  int result = 0;
};

}  // namespace platform::host
