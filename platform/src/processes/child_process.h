#pragma once
// A program started by CreateProcess. A host thread of its own waits for the child to end,
// reaps it and marks the object signalled, so the kernel's waits work on it like on any
// thread or event; that thread holds the object until then, so closing every handle (or
// never making one, as the help viewer does) still reaps the child.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/kernel_object.h"

namespace platform::processes {

struct LaunchRequest {
  // A path when it holds a '/', otherwise a name looked up in PATH.
  std::string program;
  // Everything the child sees in argv, its argv[0] included.
  std::vector<std::string> argv;
  // Empty: the caller's working folder.
  std::string workingFolder;
  // Called with the exit status (as ExitCode gives it) on the reaping thread, once the
  // child has ended and the object is signalled. May be empty.
  std::function<void(DWORD)> whenEnded;
};

class ChildProcess final : public kernel::Waitable {
 public:
  static constexpr DWORD kStillActive = 259;

  // The started child, or null with the host's errno value in `error`.
  static std::shared_ptr<ChildProcess> Launch(const LaunchRequest& request, int& error);

  ChildProcess(pid_t pid, std::function<void(DWORD)> whenEnded)
      : pid(pid), whenEnded(std::move(whenEnded)) {}

  pid_t Id() const { return pid; }
  // kStillActive until the child has ended, then its exit status (128 + the signal's
  // number for a child a signal ended).
  DWORD ExitCode() const;

 private:
  bool IsSignalled() const override { return ended; }
  void Reap();

  const pid_t pid;
  const std::function<void(DWORD)> whenEnded;
  // Guarded by the wait lock.
  bool ended = false;
  DWORD exitCode = kStillActive;
};

}  // namespace platform::processes
