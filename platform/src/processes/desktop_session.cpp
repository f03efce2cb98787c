/*
 * Decides from environment variables, read through a lookup the caller may replace, whether a
 * desktop is there.
 */
#include "desktop_session.h"

#include <cstdlib>
#include <cstring>

namespace platform::processes {
namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

const char* LookUpEnvironment(const char* name) { return std::getenv(name); }

bool DesktopReachable(const EnvironmentLookup& lookup) {
  const char* screen = lookup("TONEWISE_SCREEN");
  // Tested first, so headless wins even when DISPLAY is set; other values change nothing.
  if (screen != nullptr && std::strcmp(screen, "headless") == 0) return false;
  return IsSet(lookup("DISPLAY")) || IsSet(lookup("WAYLAND_DISPLAY"));
}

bool DesktopReachable() { return DesktopReachable(LookUpEnvironment); }

}  // namespace platform::processes
