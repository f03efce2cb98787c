#pragma once
// A thread the program created. It runs on a host thread of its own that first waits until
// its suspend count is zero; its handle becomes signalled when the entry routine returns.
// The host thread holds the object for as long as it runs, so closing every handle never
// pulls the object from under it.
#include <sys/types.h>

#include <condition_variable>
#include <memory>

#include "host/kernel_object.h"

namespace platform::kernel {

class KernelThread final : public Waitable {
 public:
  using Entry = DWORD (*)(void*);
  static constexpr DWORD kStillActive = 259;
  static constexpr int kNormalPriority = 3;

  // Null when the host cannot start a thread.
  static std::shared_ptr<KernelThread> Create(Entry entry, void* parameter, bool suspended);

  DWORD Id() const { return id; }
  // Lowers the suspend count; the thread starts when it reaches zero. Returns the count
  // before the call.
  DWORD Resume();
  // Levels 0 (time-critical) to 7 (idle), 3 being normal. The host is asked for a matching
  // nice value; if it refuses, the level is still recorded. False only for a bad level.
  bool SetPriority(int level);
  int Priority() const;
  // kStillActive until the entry routine has returned, then its result.
  DWORD ExitCode() const;

  KernelThread(Entry entry, void* parameter, DWORD suspendCount, DWORD id);

 private:
  bool IsSignalled() const override { return ended; }
  // A thread that never started and can no longer be resumed is let go without running.
  void OnLastHandleClosed() override;
  void Run();
  void ApplyPriorityLocked() const;

  const Entry entry;
  void* const parameter;
  const DWORD id;
  std::condition_variable resumed;
  // Guarded by the wait lock.
  DWORD suspendCount;
  int priority = kNormalPriority;
  bool started = false;
  bool abandoned = false;
  bool ended = false;
  DWORD exitCode = kStillActive;
  pid_t hostThread = 0;  // valid while started and not ended
};

// The calling thread's identifier (assigned on first use for threads the host did not
// create through KernelThread).
DWORD CurrentThreadId();

}  // namespace platform::kernel
