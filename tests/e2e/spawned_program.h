#pragma once
// A program started with an environment of our choosing, its output going to a log file,
// that can be killed at a moment the test picks.
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "event_wait.h"

namespace tw_e2e {

// The test's own environment without the variables named in `drop`, then `add` ("NAME=value").
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add);

class SpawnedProgram {
 public:
  // Starts argv[0]; stdout and stderr are appended to `logPath`.
  SpawnedProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::string& logPath);
  ~SpawnedProgram();  // kills and reaps a program still running
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  bool Started() const { return pid > 0; }
  // Readable once the program has ended, for a wait on something else that gives up then.
  int EndFd() const { return end ? end->Fd() : -1; }

  // True once the program has ended (reaping it); Status() then tells how.
  bool HasEnded();
  // SIGKILL, then waits for the end. A program that ended by itself first keeps its status.
  void Kill();
  // Waits up to `timeoutMs` for the end; false when it is still running.
  bool Wait(int timeoutMs);

  // The status as waitpid gave it; meaningful once ended.
  int Status() const { return status; }
  bool WasKilled() const;
  bool ExitedCleanly() const;

 private:
  pid_t pid = -1;
  std::unique_ptr<test_support::ProcessEnd> end;
  bool ended = false;
  int status = 0;
};

}  // namespace tw_e2e
