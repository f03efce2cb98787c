#pragma once
// Whether anything can be shown on a desktop. We decide it ourselves from the environment
// rather than asking a library that would quietly fall back to nothing visible: a display
// variable must be set, and TONEWISE_SCREEN=headless keeps everything on the terminal.
#include <functional>

namespace platform::processes {

// Returns a variable's value, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

bool DesktopReachable(const EnvironmentLookup& lookup);
bool DesktopReachable();

// The process's own environment.
const char* LookUpEnvironment(const char* name);

}  // namespace platform::processes
