// tonewise-host: the host's own command.
//   tonewise-host wakeup    raises the wake-up event: starts every registered program
//   tonewise-host list      shows the programs registered for it
//   tonewise-host devices   lists the capture devices (names for TONEWISE_AUDIO=device:NAME)
#include <cstdio>
#include <cstring>
#include <string>

#include "host/notify.h"
#include "host/wavein.h"
#include "platform/notify.h"
#include "platform/wavein.h"
#include "wakeup_launcher.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tonewise-host wakeup | list | devices\n"
               "  wakeup   start every program registered for the wake-up event\n"
               "  list     show the programs registered for it\n"
               "  devices  list the capture devices\n");
  return 2;
}

int Wakeup() {
  const auto registered = platform::notify::WakeupRegistrations();
  if (registered.empty()) {
    std::printf("no programs registered for wake-up\n");
    return 0;
  }
  int failures = 0;
  for (const auto& outcome : tonewise_host::LaunchAll(registered)) {
    if (outcome.error.empty()) {
      std::printf("started %s (process %ld)\n", outcome.path.c_str(),
                  static_cast<long>(outcome.pid));
    } else {
      std::printf("skipped %s: %s\n", outcome.path.c_str(), outcome.error.c_str());
      // A program uninstalled since it registered is no fault of the event.
      if (outcome.error != "no longer exists") ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}

int List() {
  const auto registered = platform::notify::WakeupRegistrations();
  if (registered.empty()) {
    std::printf("no programs registered for wake-up\n");
    return 0;
  }
  for (const auto& path : registered) std::printf("%s\n", path.c_str());
  return 0;
}

int Devices() {
  const auto devices = platform::wavein::ListCaptureDevices();
  if (devices.empty()) {
    std::printf("no capture devices\n");
    return 0;
  }
  for (const auto& name : devices) std::printf("%s\n", name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Usage();
  const std::string command = argv[1];
  if (command == "wakeup") return Wakeup();
  if (command == "list") return List();
  if (command == "devices") return Devices();
  return Usage();
}
