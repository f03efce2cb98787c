#include "child_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

extern char** environ;

namespace platform::processes {
namespace {

// Owns the spawn attributes and file actions for one launch.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_init(&actions);
    // The child starts clean: a signal the host blocks or ignores (for its own signal
    // watcher, say) must not stay blocked or ignored in an unrelated program.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  int ChangeFolder(const std::string& folder) {
    return posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }

  // 0 and the child's id, or the errno value of the failure (a program that is missing
  // or cannot be run is reported here, not by the child).
  int Spawn(const LaunchRequest& request, pid_t& pid) {
    std::vector<char*> argv;
    argv.reserve(request.argv.size() + 1);
    for (const std::string& argument : request.argv)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const bool path = request.program.find('/') != std::string::npos;
    return path ? posix_spawn(&pid, request.program.c_str(), &actions, &attributes, argv.data(),
                              environ)
                : posix_spawnp(&pid, request.program.c_str(), &actions, &attributes, argv.data(),
                               environ);
  }

 private:
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_t actions;
};

}  // namespace

std::shared_ptr<ChildProcess> ChildProcess::Launch(const LaunchRequest& request, int& error) {
  if (request.program.empty()) {
    error = ENOENT;
    return nullptr;
  }
  SpawnSetup setup;
  if (!request.workingFolder.empty()) {
    error = setup.ChangeFolder(request.workingFolder);
    if (error != 0) return nullptr;
  }
  pid_t pid = 0;
  error = setup.Spawn(request, pid);
  if (error != 0) return nullptr;

  auto child = std::make_shared<ChildProcess>(pid, request.whenEnded);
  try {
    std::thread([child] { child->Reap(); }).detach();
  } catch (const std::system_error&) {
    // Nobody could ever reap it or see it end: take it back rather than leave a handle
    // that no wait would ever see signalled.
    kill(pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    error = EAGAIN;
    return nullptr;
  }
  return child;
}

DWORD ChildProcess::ExitCode() const {
  return ReadState([this] { return exitCode; });
}

void ChildProcess::Reap() {
  int status = 0;
  pid_t result;
  while ((result = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  DWORD code = 0xFFFFFFFF;  // the status is lost when something else reaped the child
  if (result == pid) {
    if (WIFEXITED(status)) code = static_cast<DWORD>(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) code = 128 + static_cast<DWORD>(WTERMSIG(status));
  }
  ChangeState([&] {
    exitCode = code;
    ended = true;
  });
  if (whenEnded) whenEnded(code);
}

}  // namespace platform::processes
