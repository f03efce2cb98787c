#pragma once
// Waiting for something another process does by waiting on the event itself (a descriptor
// that becomes readable, the end of a child process), with a deadline as the failure
// guard, instead of looking again and again: such a wait ends the moment the thing
// happens, however busy the machine, and costs nothing while it waits.
#include <poll.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <initializer_list>
#include <optional>
#include <vector>

namespace test_support {

using Clock = std::chrono::steady_clock;

// What is left until `deadline` as poll() takes it: whole milliseconds, rounded up so that
// a wait never ends just short of it; 0 once it has passed.
inline int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

// Waits until one of `fds` has something to read (or is at its end), or the deadline
// passes. Entries of -1 are left out. The position of the first ready one, or -1.
inline int WaitForInput(std::initializer_list<int> fds, Clock::time_point deadline) {
  std::vector<pollfd> polled;
  for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
  for (;;) {
    const int n = ::poll(polled.data(), polled.size(), MillisecondsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    for (std::size_t i = 0; i < polled.size(); ++i) {
      if (polled[i].revents != 0) return static_cast<int>(i);
    }
  }
}

// The end of a child process of this one, as a descriptor that becomes readable when it
// ends (a pidfd). Made while the child has not yet been reaped, it cannot stand for
// another process that later gets the same id.
class ProcessEnd {
 public:
  explicit ProcessEnd(pid_t pid)
      : pid_(pid), fd_(pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1) {}
  ~ProcessEnd() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProcessEnd(const ProcessEnd&) = delete;
  ProcessEnd& operator=(const ProcessEnd&) = delete;

  bool Valid() const { return fd_ >= 0; }
  // Readable once the process has ended; for a poll() beside other descriptors.
  int Fd() const { return fd_; }

  // Waits until the process ends or the deadline passes, and reaps it. Its status as
  // waitpid gives it, or nothing while it still runs.
  std::optional<int> Wait(Clock::time_point deadline) {
    if (fd_ < 0) return std::nullopt;
    if (WaitForInput({fd_}, deadline) != 0) return std::nullopt;
    int status = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return std::nullopt;
    return status;
  }

 private:
  pid_t pid_;
  int fd_;
};

}  // namespace test_support
