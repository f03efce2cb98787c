#pragma once
// Starts the programs registered for the wake-up event.
#include <sys/types.h>

#include <string>
#include <vector>

namespace tonewise_host {

struct LaunchOutcome {
  std::string path;
  pid_t pid = 0;      // when started
  std::string error;  // empty when started
};

// Starts each path with the single argument "AppRunAfterWakeup", in a session of its own
// so that it outlives whoever raised the event; does not wait for any of them. A path
// that is missing or not executable is skipped and reported.
std::vector<LaunchOutcome> LaunchAll(const std::vector<std::string>& paths);

}  // namespace tonewise_host
