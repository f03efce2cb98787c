/*
 * Starts a child process with a given environment and records its end once. HasEnded, Kill and
 * Wait can each be the one to collect the exit status; whichever does sets ended, and from then on
 * none of them touches the process id again. WasKilled and ExitedCleanly only decode the stored
 * status, so both are false until then.
 */
#include "spawned_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>

extern char** environ;

namespace tw_e2e {

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& drop,
                                         const std::vector<std::string>& add) {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An entry without '=' counts as all name, since substr with npos takes the whole string.
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(drop.begin(), drop.end(), name) == drop.end()) out.push_back(entry);
  }
  // Nothing here replaces an inherited variable: a name being overridden must also be in drop, or
  // it appears twice.
  out.insert(out.end(), add.begin(), add.end());
  return out;
}

SpawnedProgram::SpawnedProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::string& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                   0600);
  // File actions run in order, so descriptor 1 is already the log when 2 becomes its duplicate.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> args = argv;
  std::vector<std::string> env = environment;
  std::vector<char*> argp;
  std::vector<char*> envp;
  // These pointers refer into args and env, which must stay unchanged until the spawn call
  // returns.
  for (auto& a : args) argp.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argp.push_back(nullptr);
  envp.push_back(nullptr);
  if (::posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (pid > 0) end = std::make_unique<test_support::ProcessEnd>(pid);
}

SpawnedProgram::~SpawnedProgram() { Kill(); }

bool SpawnedProgram::HasEnded() {
  if (pid <= 0 || ended) return true;
  // With WNOHANG a running child gives 0, so only its own id counts as an end.
  const pid_t got = ::waitpid(pid, &status, WNOHANG);
  if (got == pid) ended = true;
  return ended;
}

void SpawnedProgram::Kill() {
  if (pid <= 0 || ended) return;
  // Until it is reaped the process id stays ours, so this never reaches another program.
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  ended = true;
}

bool SpawnedProgram::Wait(int timeoutMs) {
  // This also covers a failed start, where end is null and must not be reached below.
  if (HasEnded()) return true;
  const auto deadline = test_support::Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::optional<int> got = end->Wait(deadline);
  if (!got) return false;
  status = *got;
  ended = true;
  return true;
}

bool SpawnedProgram::WasKilled() const {
  return ended && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

bool SpawnedProgram::ExitedCleanly() const {
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace tw_e2e
