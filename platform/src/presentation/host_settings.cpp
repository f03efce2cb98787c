/*
 * Builds the settings through a lookup function, so the same rules apply to the real environment
 * and to any substitute. An unset and an empty variable count alike. A screen mode, zoom or size
 * that is not understood adds a warning and leaves the default in force.
 */
#include "host_settings.h"

#include <cstdlib>
#include <string_view>

#include "host/windows.h"
#include "platform/windows.h"

namespace platform::host {
namespace {

bool Set(const char* value) { return value != nullptr && value[0] != '\0'; }

// A whole number from 1 to 64; 0 when the text is anything else.
int ParseZoom(std::string_view text) {
  // Two characters at most keep the value below 100, so it cannot overflow: "64" gives 6 * 10 + 4
  // = 64 and "07" gives 7, while "65" and "064" give 0.
  if (text.empty() || text.size() > 2) return 0;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 64 ? value : 0;
}

}  // namespace

HostSettings ReadHostSettings(const EnvironmentLookup& lookup) {
  HostSettings s;
  const bool display = Set(lookup("DISPLAY")) || Set(lookup("WAYLAND_DISPLAY"));
  s.mode = display ? ScreenMode::Window : ScreenMode::Headless;
  if (const char* screen = lookup("TONEWISE_SCREEN"); Set(screen)) {
    const std::string_view v(screen);
    if (v == "window") {
      s.mode = ScreenMode::Window;
    } else if (v == "headless") {
      s.mode = ScreenMode::Headless;
    } else {
      s.warnings.push_back("TONEWISE_SCREEN=" + std::string(v) +
                           " is neither \"window\" nor \"headless\"; using " +
                           (display ? "window" : "headless"));
    }
  }
  if (const char* zoom = lookup("TONEWISE_ZOOM"); Set(zoom)) {
    // Zero is both the failure result and the setting for fitting to the desktop, so a bad zoom
    // needs no reset.
    s.zoom = ParseZoom(zoom);
    if (s.zoom == 0) {
      s.warnings.push_back("TONEWISE_ZOOM=" + std::string(zoom) +
                           " is not a whole factor from 1 to 64; fitting to the desktop");
    }
  }
  if (const char* size = lookup("TONEWISE_SCREEN_SIZE"); Set(size)) {
    int width = 0;
    int height = 0;
    // Only the verdict is used here, for the warning; the parsed width and height are dropped.
    if (!platform::windows::ParseScreenSize(size, width, height)) {
      s.warnings.push_back("TONEWISE_SCREEN_SIZE=" + std::string(size) +
                           " is not WxH with whole numbers from 1 to 8192; using 240x320");
    }
  }
  if (const char* script = lookup("TONEWISE_SCRIPT"); Set(script)) s.scriptPath = script;
  return s;
}

HostSettings ReadHostSettingsFromEnvironment() {
  return ReadHostSettings([](const char* name) { return std::getenv(name); });
}

}  // namespace platform::host
