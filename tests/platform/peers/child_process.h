#pragma once
// A program started by a test, with its standard output read line by line.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tw_test {

class ChildProcess {
 public:
  // Starts `argv[0]` with the test's environment; stdout comes to us, stderr is shared.
  explicit ChildProcess(const std::vector<std::string>& argv);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid > 0; }
  pid_t Pid() const { return pid; }

  // The next line (without its line break), waiting up to `timeoutMs` of real time;
  // empty when none came.
  std::string ReadLine(int timeoutMs);
  // Reads lines until one starts with `prefix`; returns it, or empty on time-out.
  std::string WaitForLine(const std::string& prefix, int timeoutMs);

  void Kill(int signal);
  // The exit status as waitpid gives it, or -1 when it did not end in time.
  int Wait(int timeoutMs);

 private:
  pid_t pid = -1;
  int out = -1;
  std::string buffered;
  bool reaped = false;
};

}  // namespace tw_test
