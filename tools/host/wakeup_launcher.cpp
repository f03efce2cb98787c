/*
 * Starts programs one after another with posix_spawn and returns one outcome per path, in the
 * order given, so a failed start does not stop the rest.
 */
#include "wakeup_launcher.h"

#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/notify.h"
#include "platform/notify.h"

extern char** environ;

namespace tonewise_host {
namespace {

LaunchOutcome Launch(const std::string& path) {
  LaunchOutcome outcome;
  outcome.path = path;
  if (::access(path.c_str(), F_OK) != 0) {
    outcome.error = "no longer exists";
    return outcome;
  }
  if (::access(path.c_str(), X_OK) != 0) {
    outcome.error = "is not executable";
    return outcome;
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  // The argument vector takes pointers to mutable characters, hence these local copies, which must
  // outlive the spawn call.
  std::string argument = platform::notify::kWakeupArgument;
  std::string program = path;
  char* argv[] = {program.data(), argument.data(), nullptr};
  // The error number is the return value, not errno.
  const int error = ::posix_spawn(&outcome.pid, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    // A failed spawn leaves the pid unspecified, so it is reset to the "not started" value.
    outcome.pid = 0;
    outcome.error = std::strerror(error);
  }
  return outcome;
}

}  // namespace

std::vector<LaunchOutcome> LaunchAll(const std::vector<std::string>& paths) {
  std::vector<LaunchOutcome> outcomes;
  for (const std::string& path : paths) outcomes.push_back(Launch(path));
  return outcomes;
}

}  // namespace tonewise_host
