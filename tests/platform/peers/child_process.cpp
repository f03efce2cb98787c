/*
 * Starts a program and reads its standard output line by line through a pipe, within time limits.
 * Bytes read past a newline stay in `buffered` for the next call, so lines come out in order. Once
 * Wait has collected the exit status, `reaped` keeps Kill and the destructor from signalling a pid
 * the system may have reused.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

namespace tw_test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting forever.
int LeftMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on descriptor 1 survives exec; both original pipe ends are close-on-exec.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  if (::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  out = fds[0];
}

ChildProcess::~ChildProcess() {
  if (pid > 0 && !reaped) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (out >= 0) ::close(out);
}

// Empty on timeout, end of output or a blank line alike. A timeout of 0 still picks up output
// already in the pipe.
std::string ChildProcess::ReadLine(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = buffered.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      return line;
    }
    pollfd p{out, POLLIN, 0};
    if (::poll(&p, 1, LeftMs(deadline)) <= 0) return std::string();
    char chunk[512];
    const ssize_t n = ::read(out, chunk, sizeof chunk);
    if (n <= 0) return std::string();
    buffered.append(chunk, static_cast<std::size_t>(n));
  }
}

// Lines without the prefix are consumed and lost to later reads; one deadline covers them all.
std::string ChildProcess::WaitForLine(const std::string& prefix, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int left = LeftMs(deadline);
    std::string line = ReadLine(left);
    if (line.empty() && left == 0) return std::string();
    if (line.rfind(prefix, 0) == 0) return line;
    if (line.empty() && LeftMs(deadline) == 0) return std::string();
  }
}

void ChildProcess::Kill(int signal) {
  if (pid > 0 && !reaped) ::kill(pid, signal);
}

// Returns the raw waitpid status, to be decoded with WIFEXITED and the like, or -1 on timeout or
// error.
int ChildProcess::Wait(int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      reaped = true;
      return status;
    }
    if (r < 0 || LeftMs(deadline) == 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace tw_test
