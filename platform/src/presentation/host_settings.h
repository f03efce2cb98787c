#pragma once
// What the environment asks of the host: window or headless, the zoom, the host script;
// and whether the screen size it asks for (read by the window system) makes sense.
#include <functional>
#include <string>
#include <vector>

namespace platform::host {

enum class ScreenMode { Window, Headless };

struct HostSettings {
  ScreenMode mode = ScreenMode::Headless;
  int zoom = 0;  // 0: fit to the desktop
  std::string scriptPath;
  // Values that were not understood, one line each, for stderr.
  std::vector<std::string> warnings;
};

// `lookup` returns a variable's value or null. A window needs a reachable display, which
// we decide ourselves from DISPLAY and WAYLAND_DISPLAY: left to itself, the video library
// would quietly draw into an off-screen window nobody sees.
using EnvironmentLookup = std::function<const char*(const char*)>;
HostSettings ReadHostSettings(const EnvironmentLookup& lookup);
HostSettings ReadHostSettingsFromEnvironment();

}  // namespace platform::host
