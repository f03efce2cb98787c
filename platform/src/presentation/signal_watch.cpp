/*
 * Carries SIGINT and SIGTERM out of signal context through a pipe. OnSignal writes the number to
 * the descriptor in `writeEnd`, and the watch's thread, asleep in poll, reads it and calls the
 * handler; a second pipe tells that thread to stop. `writeEnd` and `previous` are shared by the
 * whole process, so one watch at a time can be active.
 */
#include "signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform::host {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM};

std::atomic<int> writeEnd{-1};
struct sigaction previous[2];

void OnSignal(int number) {
  // The write may change errno under the code the signal interrupted, so it is put back.
  const int saved = errno;
  const int fd = writeEnd.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved;
}

bool MakePipe(int ends[2]) {
  // Non-blocking serves both ends: a full pipe cannot hang the signal handler, and the thread's
  // read loop ends once the pipe is empty.
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  return true;
}

void ClosePipe(int ends[2]) {
  for (int i = 0; i < 2; ++i) {
    if (ends[i] >= 0) close(ends[i]);
    ends[i] = -1;
  }
}

}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> handler) : onSignal(std::move(handler)) {
  if (!MakePipe(wake) || !MakePipe(stop)) {
    ClosePipe(wake);
    ClosePipe(stop);
    return;
  }
  // The descriptor is published before the handlers go in, so the first signal already finds a
  // pipe.
  int expected = -1;
  if (!writeEnd.compare_exchange_strong(expected, wake[1])) {  // another watch is active
    ClosePipe(wake);
    ClosePipe(stop);
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &action, &previous[i]);
  active = true;
  thread = std::thread([this] {
    pollfd fds[2] = {{wake[0], POLLIN, 0}, {stop[0], POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents != 0) return;
      unsigned char byte = 0;
      while (read(wake[0], &byte, 1) == 1) onSignal(byte);
    }
  });
}

SignalWatch::~SignalWatch() {
  if (!active) return;
  // The handlers go first and the pipes last, after the join, because the thread polls them until
  // then.
  for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &previous[i], nullptr);
  writeEnd.store(-1);
  const unsigned char byte = 0;
  [[maybe_unused]] const ssize_t n = write(stop[1], &byte, 1);
  thread.join();
  ClosePipe(wake);
  ClosePipe(stop);
}

}  // namespace platform::host
