#pragma once
// The wake-up registrations as the host command sees them (CeRunAppAtEvent, in
// platform/notify.h, makes them).
#include <string>
#include <vector>

namespace platform::notify {

// What a program started by the wake-up event finds as its command line.
inline constexpr char kWakeupArgument[] = "AppRunAfterWakeup";

// The registration file's path; empty when there is no home folder to be found.
std::string WakeupFilePath();
// The registered paths in file order; empty when there are none or the file is missing.
std::vector<std::string> WakeupRegistrations();

}  // namespace platform::notify
