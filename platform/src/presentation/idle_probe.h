#pragma once
// Whether a program's user-interface thread has nothing left to do. The window system
// offers no way to ask whether a thread waits in GetMessage with an empty queue, so we
// ask the operating system instead: a thread the scheduler keeps asleep for several
// samples in a row, while the screen does not change, has finished with everything it
// was given (GetMessage only blocks once no posted message, paint or due timer is left).
// A thread asleep on something else (a long wait for another thread) also looks idle;
// the programs we drive do not do that on their user-interface thread.
#include <sys/types.h>

#include <chrono>
#include <functional>

namespace platform::host {

class ThreadIdleProbe {
 public:
  // `kernelThreadId` is the thread's id as the kernel numbers it (gettid()).
  explicit ThreadIdleProbe(pid_t kernelThreadId) : tid_(kernelThreadId) {}

  enum class State { Running, Asleep, Gone };
  State Sample() const;

  // Waits, in real time, until the thread is idle or gone. False when `limit` passed
  // while it was still busy.
  bool WaitUntilIdle(std::chrono::milliseconds limit) const;

 private:
  pid_t tid_;
};

}  // namespace platform::host
