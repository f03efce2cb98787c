// CeRunAppAtEvent and the host's view of its registrations.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/config_files.h"
#include "host/notify.h"
#include "host/utf.h"
#include "platform/errors.h"
#include "platform/kernel.h"
#include "platform/notify.h"
#include "wakeup_list.h"

namespace {

// Turns the errno value from updating the file into the code the program sees. Anything not
// listed, such as EIO, counts as a write fault.
DWORD ErrorFromErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENOENT:
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    default:
      return ERROR_WRITE_FAULT;
  }
}

// An absolute path that fits on one line of the file.
bool UsablePath(const std::string& path) {
  // A line break inside a path would make one registration read back as two: "/a\n/b" would become
  // the entries "/a" and "/b".
  return !path.empty() && path[0] == '/' && path.find_first_of("\r\n") == std::string::npos;
}

}  // namespace

namespace platform::notify {

// Empty when there is no configuration folder, which callers must check before using the path.
std::string WakeupFilePath() {
  const std::string folder = registry::ConfigFolder();
  return folder.empty() ? std::string() : folder + "/wakeup";
}

std::vector<std::string> WakeupRegistrations() {
  const std::string file = WakeupFilePath();
  if (file.empty()) return {};
  std::string text;
  std::string kind;
  const int error = registry::ReadConfigFile(file, text, &kind);
  if (error == EISDIR || error == EINVAL) {
    std::fprintf(stderr, "%s: wake-up list %s is %s, not a regular file; taken as empty\n",
                 program_invocation_short_name, file.c_str(), kind.c_str());
  } else if (error != 0 && error != ENOENT) {
    std::fprintf(stderr, "%s: cannot read the wake-up list %s: %s\n", program_invocation_short_name,
                 file.c_str(), std::strerror(error));
  }
  // Any failure gives an empty list rather than an error. A missing file does so silently, because
  // that is the normal state before the first registration; the other failures have been reported
  // above.
  if (error != 0) return {};
  return peers::ParseWakeupList(text);
}

}  // namespace platform::notify

BOOL CeRunAppAtEvent(LPCWSTR appName, LONG whichEvent) {
  // Only two events are accepted: the wake-up event adds the path to the list, and
  // NOTIFICATION_EVENT_NONE takes it out again.
  if (appName == nullptr ||
      (whichEvent != NOTIFICATION_EVENT_WAKEUP && whichEvent != NOTIFICATION_EVENT_NONE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string path = platform::Utf8FromUtf16(appName);
  if (!UsablePath(path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string folder = platform::registry::ConfigFolder();
  if (folder.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The file name has to stay the same as in WakeupFilePath, or WakeupRegistrations would not see
  // what is written here. The chosen function decides whether the path is added or removed, and
  // the result is 0 or an errno value.
  const int error = platform::peers::UpdateWakeupFile(folder, folder + "/wakeup",
                                                      whichEvent == NOTIFICATION_EVENT_WAKEUP
                                                          ? platform::peers::AddPath
                                                          : platform::peers::RemovePath,
                                                      path);
  if (error != 0) {
    SetLastError(ErrorFromErrno(error));
    return FALSE;
  }
  return TRUE;
}
